#!/bin/sh
# The dot file's check_targets limit a check of the whole build, with a
# count line; a pattern on the command line overrides them, without one.
set -e
printf 'check_targets = [ "//ok/*", "//mid/*", "//base/*" ]\n' >> .qb
out=$("$QB" check out)
total=$("$QB" ls out | wc -l)
[ "$out" = "4 targets out of $total checked based on the check_targets defined in \".qb\".
Header dependency check OK" ] || { echo "$out"; exit 1; }
[ -z "$("$QB" check out -q)" ]
if "$QB" check out //bad:chain > chain.txt; then exit 1; fi
if grep -q 'check_targets' chain.txt; then exit 1; fi

# Patterns that cover every target print no count line.
printf 'check_targets = []\ncheck_targets = [ "//*" ]\n' >> .qb
[ "$("$QB" check out //ok:app)" = "Header dependency check OK" ]
if "$QB" check out > all.txt; then exit 1; fi
if grep -q 'targets out of' all.txt; then exit 1; fi
