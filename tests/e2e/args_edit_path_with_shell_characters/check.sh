#!/bin/sh
# A build directory whose path holds a double quote, "$" and a backquote
# reaches the editor as one plain argument: nothing in it runs.
set -e
dir='o"$(touch INJECTED1)`touch INJECTED2`'
export QB_EDITOR='printf "%s\n" "lonely = \"odd\"" >>'
"$QB" args "$dir" > edit.log || { cat edit.log; exit 1; }
for f in INJECTED1 INJECTED2 "$dir/INJECTED1" "$dir/INJECTED2"; do
  if [ -e "$f" ]; then echo "the path ran as shell code: $f"; exit 1; fi
done
grep -qF "Waiting for editor on \"$PWD/$dir/args.qb\"..." edit.log
tail -1 "$dir/args.qb" | grep -qx 'lonely = "odd"'
test -f "$dir/build.ninja"
