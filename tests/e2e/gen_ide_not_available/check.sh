#!/bin/sh
# Every IDE name whose writer is missing is accepted and then refused the
# same way; the Ninja files are written all the same.
set -e
for ide in vs vs2013 vs2015 vs2017 vs2019; do
  out=$("$QB" gen out --ide=$ide) && exit 1
  [ "$out" = "ERROR IDE output is not available in this build.
qb cannot write the \"$ide\" project files yet. The Ninja files were written." ]
done
test -f out/build.ninja
test -f out/toolchain.ninja
test ! -e out/project.json
