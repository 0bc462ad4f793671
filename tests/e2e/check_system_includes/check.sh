#!/bin/sh
# Includes in angle brackets are checked with --check-system or the dot
# file's check_system_includes, and resolve only through include_dirs.
set -e
cat >> BUILD.qb <<'QB'

source_set("sys") {
  sources = [ "sys.cc" ]
}

source_set("sys_local") {
  sources = [ "base/sys_local.cc" ]
}
QB
printf '#include <leaf/leaf.h>\n' > sys.cc
# <base.h> would name base/base.h next to the file, but a system include is
# not looked for there.
printf '#include <base.h>\n' > base/sys_local.cc
[ "$("$QB" check out //:sys)" = "Header dependency check OK" ]
if "$QB" check out //:sys --check-system > sys.txt; then cat sys.txt; exit 1; fi
grep -q '^ERROR at //sys.cc:1:11: Include not allowed.$' sys.txt
[ "$("$QB" check out //:sys_local --check-system)" = "Header dependency check OK" ]

printf 'check_system_includes = true\n' >> .qb
if "$QB" check out //:sys > dot.txt; then cat dot.txt; exit 1; fi
grep -q 'Include not allowed.' dot.txt
