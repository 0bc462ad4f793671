#!/bin/sh
# Every allowed kind of include checks clean; -q prints nothing then, while
# a failing check still prints its errors.
set -e
for pattern in //mid:mid //friendly:user //circ:lower "//base/*" //ok:app; do
  out=$("$QB" check out "$pattern") || { echo "$pattern: $out"; exit 1; }
  [ "$out" = "Header dependency check OK" ] || { echo "$out"; exit 1; }
done
[ -z "$("$QB" check out //ok:app -q)" ]
if "$QB" check out //bad:private -q > q.txt; then exit 1; fi
grep -q '^ERROR at //bad/private.cc:2:11: Including a private header.$' q.txt

# Without its allow_circular_includes_from the back include is refused.
sed -i 's/allow_circular_includes_from = \[ ":lower" \]//' circ/BUILD.qb
if "$QB" check out //circ:lower > circ.txt; then cat circ.txt; exit 1; fi
grep -q 'Include not allowed.' circ.txt
