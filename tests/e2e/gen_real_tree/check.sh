#!/bin/sh
# A tree that uses the built-in functions as real trees do, built by Ninja and
# g++: a host tool compiles data tables for the program, the program shows
# what the build files computed, and edits reach it through the right steps.
set -e

build() {
  if ! ninja -C out > build.log 2>&1; then cat build.log; exit 1; fi
}

# Fails with both texts when they differ.
same() {
  if [ "$1" != "$2" ]; then
    printf 'expected:\n%s\nactual:\n%s\n' "$2" "$1"
    exit 1
  fi
}

up_to_date() {
  same "$(ninja -C out -n)" "ninja: Entering directory \`out'
ninja: no work to do."
}

# The override given with --args is kept for later runs.
grep -qx 'app_greeting = "Howdy"' out/args.qb

build
same "$(out/greeter)" "Howdy from greeter 2.5.0 (beta, major version 2)
colors: red=#ff0000 green=#00ff00 blue=#0000ff
ui-sizes: small=8 medium=16 large=32
settings: greeting=Howdy version=2.5.0 channel=beta farewell=See you soon data_tables=colors, ui-sizes
*~*~*~ sparkle *~*~*~
See you soon!"
up_to_date

# Another run of qb rewrites only what changed: no written file, table or
# target file moves, so nothing is rebuilt.
"$QB" gen out > /dev/null
up_to_date

# The host toolchain's toolchain_args make its tool a debug build; the
# program keeps the default.
grep -q '^cflags = -O0 -g$' out/host/obj/tools/tablegen/tablegen.ninja
grep -q '^cflags = -O2$' out/obj/app/greeter.ninja
# The tool is run from the build directory through the interpreter.
grep -q '^  command = python3 ../build/scripts/run_tool.py host/tablegen ${in} gen/app/${source_name_part}_table$' \
  out/toolchain.ninja

# Time stamps must move past those of the earlier build.
sleep 1

# A changed table reruns its action alone, not qb.
printf 'black=#000000\n' >> data/tables/colors.table
build
if grep -q 'Regenerating ninja files' build.log; then cat build.log; exit 1; fi
[ "$(grep -c '^\[.*\] ACTION ' build.log)" = 1 ] || { cat build.log; exit 1; }
out/greeter | grep -qx 'colors: red=#ff0000 green=#00ff00 blue=#0000ff black=#000000'
up_to_date

# A changed input of exec_script regenerates the Ninja files, and the table
# written from it reaches the program.
sed 's/^channel=beta$/channel=stable/' VERSION > VERSION.new
mv VERSION.new VERSION
build
grep -q 'Regenerating ninja files' build.log || { cat build.log; exit 1; }
grep -q 'ACTION //app:tables_shard1(//build/toolchain:gcc)' build.log ||
  { cat build.log; exit 1; }
same "$(out/greeter | head -n 1)" "Howdy from greeter 2.5.0 (stable, major version 2)"
up_to_date

# A changed host tool is rebuilt in the host toolchain and rerun on every
# table.
printf '// Edited.\n' >> tools/tablegen/tablegen.cc
build
grep -q 'CXX host/obj/tools/tablegen/tablegen.tablegen.o' build.log ||
  { cat build.log; exit 1; }
[ "$(grep -c '^\[.*\] ACTION ' build.log)" = 3 ] || { cat build.log; exit 1; }
up_to_date
