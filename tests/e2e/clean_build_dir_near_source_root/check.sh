#!/bin/sh
# From inside the source tree, "qb gen .." makes a build directory that holds
# the source root: cleaning it is refused and nothing is deleted. Siblings
# of the source root whose names share a start with its name are build
# directories like any other and are cleaned.
set -e
test -f ../build.ninja
before=$(cd .. && find . | sort)
if "$QB" clean .. > ../clean.log; then
  echo "clean of a directory holding the source root succeeded"
  cat ../clean.log; exit 1
fi
grep -q '^ERROR Refusing to clean this build directory\.$' ../clean.log
grep -q 'is the source root or contains it' ../clean.log
after=$(cd .. && find . | grep -v '^\./clean\.log$' | sort)
[ "$before" = "$after" ] || { echo "the tree changed"; exit 1; }

# The source root is ../src: one sibling extends its name, one is a prefix
# of it.
for sibling in src-out sr; do
  "$QB" gen "../$sibling" -q
  echo stale > "../$sibling/stale.o"
  if ! "$QB" clean "../$sibling" > ../clean.log; then
    echo "clean of ../$sibling failed"; cat ../clean.log; exit 1
  fi
  test ! -e "../$sibling/stale.o"
  test -f "../$sibling/build.ninja"
  test -f BUILD.qb
done
