#!/bin/sh
# What gen writes, Ninja reads as written: the outputs are exactly these,
# and "|" and a tab outside paths reach the commands as one shell word.
set -e
cd out
targets=$(ninja -t targets all | sed 's/: [a-z_]*$//' | LC_ALL=C sort)
[ "$targets" = "$(printf '%s\n' :act :s act all build.ninja gen/out.txt \
                   obj/act.stamp obj/s.c.o obj/s.stamp s)" ] ||
  { echo "targets:"; echo "$targets"; exit 1; }
commands=$(ninja -t commands all)
printf '%s\n' "$commands" | grep -qF "g++ -DPIPE=a\\|b  -DTAB=a\\	b -c ../c.cc -o obj/s.c.o" ||
  { echo "$commands"; exit 1; }
printf '%s\n' "$commands" | grep -qF "../gen.py x\\|y ___act___build_tc__rule.rsp" ||
  { echo "$commands"; exit 1; }
grep -qxF '  rspfile_content = r\|s' toolchain.ninja

# A refused value in a later gen leaves the Ninja files of the good one.
before=$(cat toolchain.ninja obj/s.ninja)
cd ..
if "$QB" gen out --args='bad="defines_lf"' > gen.log 2>&1; then cat gen.log; exit 1; fi
grep -qF "A line break can't be written to a Ninja file." gen.log || { cat gen.log; exit 1; }
[ "$(cd out && cat toolchain.ninja obj/s.ninja)" = "$before" ]
