#!/bin/sh
# Two directories are refused the same way, before anything is read (there is
# no source tree here at all).
set -e
out=$("$QB" gen a b) && exit 1
want='ERROR Need exactly one build directory to generate.
I expected something more like "qb gen out/foo"
You can also see "qb help gen".'
[ "$out" = "$want" ]
test ! -e a
test ! -e b
