#!/bin/sh
# compile_commands.json on paths and defines that need every kind of
# escaping: valid JSON, the same commands as Ninja's own database once a
# shell has split them, each command compiling its file, and no rewrite
# when nothing changed.
set -e
jq -e 'length == 3 and all(.[]; (keys | sort) == ["command", "directory", "file"])' \
  out/compile_commands.json > /dev/null
python3 "$(dirname "$0")/check.py"

before=$(stat -c %i out/compile_commands.json)
"$QB" gen out --export-compile-commands -q
[ "$(stat -c %i out/compile_commands.json)" = "$before" ]
