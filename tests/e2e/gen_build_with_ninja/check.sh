#!/bin/sh
# The example tree built by Ninja and g++: the program runs, a second Ninja
# run has nothing to do, an edited build file makes Ninja run qb again, and an
# edited input of the action reaches the program.
set -e

build() {
  if ! ninja -C out > build.log 2>&1; then cat build.log; exit 1; fi
}

build
[ "$(out/hello)" = "HELLO, WORLD! (version 1.2.0)
Have a nice day." ]
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]

# Time stamps must move past those of the first build.
sleep 1
sed 's|^  public_configs|  defines = [ "NAMES_EDITED" ]\n  public_configs|' \
  lib/names/BUILD.qb > names.qb && mv names.qb lib/names/BUILD.qb
build
grep -q 'Regenerating ninja files' build.log || { cat build.log; exit 1; }
grep -q 'CXX obj/lib/names/names.names.o' build.log || { cat build.log; exit 1; }
grep -q -- '-DNAMES_EDITED' out/obj/lib/names/names.ninja
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]

echo 1.3.0 > version/VERSION
build
grep -q 'ACTION //version:version' build.log || { cat build.log; exit 1; }
[ "$(out/hello)" = "HELLO, WORLD! (version 1.3.0)
Have a nice day." ]
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]
