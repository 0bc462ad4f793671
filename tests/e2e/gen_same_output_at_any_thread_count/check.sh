#!/bin/sh
# The files gen writes do not depend on how many threads it runs: a layered
# tree (public and private deps, source sets, shared libraries, actions that
# generate headers) is generated with one thread and with eight, and every
# file is compared. Only the regeneration command, which repeats the
# arguments, names the thread count.
set -e
here=$(dirname "$0")
python3 "$here/../../../bench/make_tree.py" tree --shape layered --libs 240 \
  --layer-width 12 --sources 2 --executables 4 --deps 3

cd tree
for threads in 1 8 3; do
  "$QB" gen out --threads=$threads -q
  sed -i "s/ --threads=$threads / /" out/build.ninja
  rm -rf "out_$threads"
  mv out "out_$threads"
done

# The tree has every kind the comparison is about.
for kind in shared_library source_set action; do
  grep -rq "^$kind(" libs || { echo "no $kind in the tree"; exit 1; }
done
test -n "$(find out_1 -name '*.ninja' | head -1)"

diff -r out_1 out_8
diff -r out_1 out_3
