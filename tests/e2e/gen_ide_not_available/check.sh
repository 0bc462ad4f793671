#!/bin/sh
# Every known IDE name is accepted and then refused the same way, and the
# compilation database likewise; the Ninja files are written all the same.
set -e
for ide in eclipse vs vs2013 vs2015 vs2017 vs2019 xcode qtcreator; do
  out=$("$QB" gen out --ide=$ide) && exit 1
  [ "$out" = "ERROR IDE output is not available in this build.
qb cannot write the \"$ide\" project files yet. The Ninja files were written." ]
done
out=$("$QB" gen out --export-compile-commands) && exit 1
[ "$out" = "ERROR The compilation database is not available in this build.
qb cannot write compile_commands.json yet. The Ninja files were written." ]
test -f out/build.ninja
test -f out/toolchain.ninja
test ! -e out/project.json
test ! -e out/compile_commands.json
