#!/bin/sh
# The IDE step comes after every Ninja file has been written.
set -e
test -f out/build.ninja
test -f out/build.ninja.d
test -f out/toolchain.ninja
test -f out/host/toolchain.ninja
ninja -C out -t targets all > /dev/null
