#!/bin/sh
# A guard against a change of complexity in resolution, not a benchmark: a
# tree of 600 libraries that each take four earlier ones as public deps is a
# dense web of diamonds, which reading a shared list more than once per walk
# turns exponential. It generates in about a tenth of a second; the bound is
# a hundred times that, so that only such a change, never a slow or busy
# machine, can cross it. (It is an end-to-end case, so it never runs under
# the sanitizers.)
set -e
here=$(dirname "$0")
python3 "$here/../../../bench/make_tree.py" tree --libs 600 --deps 4 --sources 1 \
  --shape public > /dev/null
cd tree
start=$(date +%s%N)
# A walk gone exponential would not end for minutes; stop it well before.
rc=0
timeout -k 5 30 "$QB" gen out -q || rc=$?
end=$(date +%s%N)
ms=$(( (end - start) / 1000000 ))
if [ "$rc" = 124 ]; then
  echo "gen of a 600-library public-deps tree did not finish within 30 s"
  exit 1
fi
[ "$rc" = 0 ] || { echo "gen failed with exit code $rc"; exit 1; }
if [ "$ms" -gt 10000 ]; then
  echo "gen of a 600-library public-deps tree took ${ms} ms; the bound is 10000 ms"
  exit 1
fi
# The tree is what the bound was set for.
test "$(find libs -name BUILD.qb | wc -l)" = 600
grep -q 'public_deps' libs/lib00599/BUILD.qb
