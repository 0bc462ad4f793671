#!/bin/sh
# A build directory that is the source root (after "qb gen .") is refused;
# nothing of the tree is deleted.
set -e
before=$(find . | sort)
if "$QB" clean . > clean.log; then
  echo "clean of the source root succeeded"; cat clean.log; exit 1
fi
grep -q '^ERROR Refusing to clean this build directory\.$' clean.log
grep -q 'is the source root or contains it' clean.log
test -f BUILD.qb
test -f build/config.qb
test -f build.ninja
after=$(find . | grep -v '^./clean.log$' | sort)
[ "$before" = "$after" ] || { echo "the tree changed"; exit 1; }

# The same from a subdirectory, naming the root by its source-absolute path.
cd build
if "$QB" clean // > ../clean.log; then
  echo "clean of // succeeded"; exit 1
fi
grep -q '^ERROR Refusing to clean this build directory\.$' ../clean.log
test -f config.qb
