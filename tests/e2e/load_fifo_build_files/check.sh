#!/bin/sh
# A build file that is a FIFO (the root build file, an import, the dot file,
# the args file) is refused with an error naming it: reading it would wait
# for a writer for ever.
set -e

# Makes a fresh tree in $1 whose root build file imports //defs.qbi.
make_tree() {
  rm -rf "$1"
  mkdir -p "$1/build/toolchain" "$1/out"
  printf 'buildconfig = "//build/config.qb"\n' > "$1/.qb"
  printf 'set_default_toolchain("//build/toolchain:gcc")\n' > "$1/build/config.qb"
  printf 'toolchain("gcc") {\n  tool("stamp") {\n    command = "touch {{output}}"\n  }\n}\n' \
    > "$1/build/toolchain/BUILD.qb"
  printf 'import("//defs.qbi")\n\ngroup("all") {\n}\n' > "$1/BUILD.qb"
  printf 'x = 1\n' > "$1/defs.qbi"
}

# Runs gen in the tree $1 and expects it to fail, printing each of the other
# arguments.
expect_refused() {
  dir=$1
  shift
  rc=0
  (cd "$dir" && timeout 10 "$QB" gen out > ../gen.log 2>&1) || rc=$?
  [ "$rc" != 124 ] || { echo "gen in $dir hung"; exit 1; }
  [ "$rc" != 0 ] || { echo "gen in $dir succeeded"; cat gen.log; exit 1; }
  for text in "$@"; do
    grep -qF "$text" gen.log || { echo "no \"$text\" in:"; cat gen.log; exit 1; }
  done
}

here=$(pwd)

make_tree root
rm root/BUILD.qb
mkfifo root/BUILD.qb
expect_refused root "Unable to load \"$here/root/BUILD.qb\"." "Not a regular file."

make_tree import
rm import/defs.qbi
mkfifo import/defs.qbi
expect_refused import "Unable to load \"$here/import/defs.qbi\"." "Not a regular file."

make_tree dot
rm dot/.qb
mkfifo dot/.qb
expect_refused dot "Could not load dotfile." \
  "The file \"$here/dot/.qb\" couldn't be loaded: it is not a regular file."

make_tree args
mkfifo args/out/args.qb
expect_refused args "Unable to load \"$here/args/out/args.qb\"." "Not a regular file."

# The same trees with regular files generate.
make_tree plain
(cd plain && "$QB" gen out -q)
