#!/bin/sh
# Every IDE name that --ide accepts has a writer: none is refused, and each
# prints the time its files took.
set -e
for ide in eclipse vs vs2013 vs2015 vs2017 vs2019 xcode qtcreator json; do
  out=$("$QB" gen out --ide=$ide)
  echo "$out" | grep -q '^Generating .* took [0-9]*ms$'
  if echo "$out" | grep -q 'not available'; then exit 1; fi
done
test -f out/all.sln
