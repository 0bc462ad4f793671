#!/bin/sh
# Ninja builds the tree: no name ran as a command, the library carries its
# name as written, the program runs, and the action got every argument.
set -e
built=yes
ninja -C out > build.log 2>&1 || built=no
found=$(find . -name 'PWNED*')
[ -z "$found" ] || { echo "a name ran as a command: $found"; cat build.log; exit 1; }
[ $built = yes ] || { cat build.log; exit 1; }

[ "$(LD_LIBRARY_PATH=out "out/m;touch PWNED2;")" = 42 ]
[ "$(cat "out/obj/m;touch PWNED2;.names")" = "m&&touch PWNED m;touch PWNED2;" ]
if command -v readelf > /dev/null; then
  readelf -d "out/libs;touch PWNED;.so" | grep -qF '[libs;touch PWNED;.so]'
fi
[ "$(cat out/gen/args.json)" = '["", "empty-before", "a b", "x|y", ""]' ]
[ "$(cat out/gen/named.json)" = '["named"]' ]
grep -qF 'description = ACTION //:named a b$$x(' out/toolchain.ninja
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]
