#!/bin/sh
# Checking the whole build reports the error of each //bad target once, with
# a separator between them; the allowed includes elsewhere report nothing.
set -e
"$QB" check out > all.txt && { echo "check succeeded"; exit 1; }
here=$(dirname "$0")
for t in chain private not_allowed generated missing; do
  if ! python3 -c 'import sys; sys.exit(0 if open(sys.argv[2]).read() in open(sys.argv[1]).read() else 1)' \
      all.txt "$here/../check_bad_$t/expected.txt"; then
    echo "missing the error of //bad:$t"; cat all.txt; exit 1
  fi
done
[ "$(grep -c '^ERROR' all.txt)" = 5 ]
[ "$(grep -cx '___________________' all.txt)" = 4 ]
if grep -q 'ok/\|friendly/\|circ/\|mid/' all.txt; then cat all.txt; exit 1; fi

# The same errors under one thread and under many, in the same order.
for threads in 1 16; do
  "$QB" check out --threads=$threads > t$threads.txt && exit 1
  [ "$(grep '^ERROR' t$threads.txt | sort)" = "$(grep '^ERROR' all.txt | sort)" ] || { cat t$threads.txt; exit 1; }
done
cmp t1.txt t16.txt || { diff t1.txt t16.txt; exit 1; }
