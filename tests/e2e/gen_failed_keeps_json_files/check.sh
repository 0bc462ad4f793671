#!/bin/sh
# A gen that fails after its Ninja files puts no JSON file in place: none
# appears, one there already keeps its text, and nothing is left beside.
set -e
test -f out/build.ninja
for f in project.json compile_commands.json; do
  if [ -e "out/$f" ]; then echo "out/$f written by a failed gen"; exit 1; fi
  echo "old $f" > "out/$f"
done
if "$QB" gen out -q --ide=json --export-compile-commands > gen.log; then
  echo "gen passed"; exit 1
fi
for f in project.json compile_commands.json; do
  [ "$(cat "out/$f")" = "old $f" ] || { echo "out/$f changed"; exit 1; }
done
if ls -A out | grep -q '\.tmp$'; then echo "temporary file left:"; ls -A out; exit 1; fi
