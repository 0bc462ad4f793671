#!/bin/sh
# clean leaves the args file (in any letter case), the opening of build.ninja
# and a depfile naming a file that never exists; Ninja then regenerates.
set -e

same() {
  if [ "$1" != "$2" ]; then
    printf 'expected:\n%s\nactual:\n%s\n' "$2" "$1"
    exit 1
  fi
}

echo 'extra = 1' > out/ARGS.QB
mkdir -p out/obj/deep/er outside
echo o > out/obj/deep/er/x.o
echo kept > outside/keep.txt
ln -s ../outside out/link_to_dir
ln -s nowhere out/dangling
# The expected header: everything up to and including the third empty line.
awk '{ print } /^$/ { if (++n == 3) exit }' out/build.ninja > expected_header
args_before=$(cat out/args.qb)

out=$("$QB" clean out)
same "$out" ""

same "$(ls -A out | LC_ALL=C sort | tr '\n' ' ')" ".qb_lock ARGS.QB args.qb build.ninja build.ninja.d "
same "$(cat out/args.qb)" "$args_before"
same "$(cat out/ARGS.QB)" "extra = 1"
cmp out/build.ninja expected_header
printf 'build.ninja: nonexistant_file.qb\n' | cmp - out/build.ninja.d
same "$(cat outside/keep.txt)" "kept"

# The next Ninja run regenerates the build before anything else.
ninja -C out build.ninja > ninja.log 2>&1 || { cat ninja.log; exit 1; }
grep -q '^subninja toolchain.ninja$' out/build.ninja
test -f out/toolchain.ninja
