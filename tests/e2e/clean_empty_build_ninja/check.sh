#!/bin/sh
# A build.ninja of zero bytes gives no regeneration header: refused, and
# nothing is deleted.
set -e
: > out/build.ninja
if "$QB" clean out > clean.log; then echo "clean succeeded"; exit 1; fi
expected='ERROR Couldn'"'"'t read build.ninja in this directory.
Try running "qb gen" on it and then re-running "qb clean".'
[ "$(cat clean.log)" = "$expected" ] || { cat clean.log; exit 1; }
test -f out/toolchain.ninja
test -d out/obj
