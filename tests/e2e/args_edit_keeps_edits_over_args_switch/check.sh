#!/bin/sh
# The regeneration after the edit must not write --args over the file the
# user just edited.
set -e
export QB_EDITOR='printf "%s\n" "top_arg = 3" >>'
"$QB" args out --args='top_arg = 9' > edit.log || { cat edit.log; exit 1; }
expected='is_fast = true
top_arg = 3'
if [ "$(cat out/args.qb)" != "$expected" ]; then
  echo "args.qb was replaced:"; cat out/args.qb; exit 1
fi
[ "$("$QB" args out --list=top_arg --short)" = "top_arg = 3" ]
