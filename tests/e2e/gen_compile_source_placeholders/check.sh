#!/bin/sh
# Ninja expands every per-source placeholder of a compiler's command and
# description, to the values compile_commands.json gives for the same file.
set -e
ninja -C out > ninja.log
grep -q '] CC hello.c$' ninja.log || { cat ninja.log; exit 1; }
grep -q '] CXX sub/deep.cc$' ninja.log || { cat ninja.log; exit 1; }
[ "$(cat out/obj/src/s.hello.o)" = "name=hello file=hello.c dir=../src rel=src gen=gen/src out=obj/src tr=hello.c" ]
[ "$(cat out/obj/src/sub/s.deep.o)" = "cxx name=deep file=deep.cc dir=../src/sub rel=src/sub gen=gen/src/sub out=obj/src/sub tr=sub/deep.cc" ]

for object in obj/src/s.hello.o obj/src/sub/s.deep.o; do
  mv out/$object ninja.o
  command=$(jq -r --arg o "$object" '.[] | select(.command | endswith($o)) | .command' out/compile_commands.json)
  [ -n "$command" ]
  (cd out && sh -c "$command")
  cmp ninja.o out/$object
done
