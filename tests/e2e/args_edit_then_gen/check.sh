#!/bin/sh
# A scripted editor appends a line to args.qb; the regeneration that follows
# reads it, and a new build directory is made with a fresh args file first.
set -e

same() {
  if [ "$1" != "$2" ]; then
    printf 'expected:\n%s\nactual:\n%s\n' "$2" "$1"
    exit 1
  fi
}

# The editor setting is a command with arguments of its own; the file comes
# last.
export QB_EDITOR='printf "%s\n" "lonely = \"edited\"" >>'
out=$("$QB" args out)
same "$(printf '%s\n' "$out" | head -2)" "Waiting for editor on \"$PWD/out/args.qb\"...
Generating files..."
printf '%s\n' "$out" | grep -q '^Done\. Made 3 targets from '
same "$(cat out/args.qb)" 'is_fast = true
lonely = "edited"'
grep -q '^subninja toolchain.ninja$' out/build.ninja
same "$("$QB" args out --list=lonely --short)" 'lonely = "edited"'

# A missing build directory and args file are made first.
"$QB" args fresh > fresh.log
same "$(cat fresh/args.qb)" '# Build arguments go here.
# See "qb args <out_dir> --list" for available build arguments.
lonely = "edited"'
test -f fresh/build.ninja

# VISUAL and EDITOR follow in that order; an empty value counts as unset.
export QB_EDITOR=
export VISUAL='printf "%s\n" "top_arg = 7" >>'
export EDITOR=false
"$QB" args out > visual.log
same "$("$QB" args out --list=top_arg --short)" "top_arg = 7"
unset VISUAL
if "$QB" args out > editor.log; then echo "EDITOR=false succeeded"; exit 1; fi
