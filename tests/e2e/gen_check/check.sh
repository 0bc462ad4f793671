#!/bin/sh
# gen --check fails on include errors before writing the Ninja files;
# limited by the dot file's check_targets to clean targets it succeeds.
set -e
test ! -e out/toolchain.ninja
printf 'check_targets = [ "//ok/*", "//mid/*", "//friendly/*", "//circ/*" ]\n' >> .qb
out=$("$QB" gen out --check)
printf '%s\n' "$out" | grep -q '^Done\. Made '
if printf '%s\n' "$out" | grep -q 'ERROR'; then echo "$out"; exit 1; fi
test -f out/toolchain.ninja

# --check=system checks system includes as well.
cat >> BUILD.qb <<'QB'

source_set("sys") {
  sources = [ "sys.cc" ]
}
QB
printf '#include <leaf/leaf.h>\n' > sys.cc
printf 'check_targets = []\ncheck_targets = [ "//:sys" ]\n' >> .qb
"$QB" gen out --check -q
if "$QB" gen out --check=system > sys.txt; then cat sys.txt; exit 1; fi
grep -q '^ERROR at //sys.cc:1:11: Include not allowed.$' sys.txt
