#!/bin/sh
# build.ninja pulls in the default toolchain's toolchain.ninja, so that file
# is written (with the rules alone) although the toolchain has no targets,
# and a stale one from an earlier run is replaced.
set -e
printf 'rule stamp\n  command = touch ${out}\n\n' > expected_rules
cmp expected_rules out/toolchain.ninja
grep -qx 'subninja toolchain.ninja' out/build.ninja
grep -qx 'subninja other/toolchain.ninja' out/build.ninja
ninja -C out > build.log 2>&1 || { cat build.log; exit 1; }
test -f out/other/obj/thing.stamp

echo 'build stale: phony' > out/toolchain.ninja
"$QB" gen out -q
cmp expected_rules out/toolchain.ninja
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]
