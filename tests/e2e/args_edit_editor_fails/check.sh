#!/bin/sh
# An editor that fails ends the command with 1 and nothing is generated.
set -e
export QB_EDITOR='exit 3; :'
if "$QB" args new > edit.log; then echo "succeeded"; exit 1; fi
[ "$(cat edit.log)" = "Waiting for editor on \"$PWD/new/args.qb\"..." ] || { cat edit.log; exit 1; }
test -f new/args.qb
test ! -e new/build.ninja
