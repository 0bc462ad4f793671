#!/bin/sh
# A script that failed on project.json (at first it does not even exist)
# runs again on the next gen even when the file did not change, so that the
# failure is not hidden; once it has succeeded, an unchanged file does not
# run it again.
set -e
jq -e '.targets | has("//lib:odd")' out/project.json > /dev/null
run() { "$QB" gen out --ide=json --json-ide-script=../fail.py -q > gen.log 2>&1; }

cat > fail.py <<'PY'
import sys
with open("script.log", "a") as log:
    log.write("run\n")
print("failing")
sys.exit(3)
PY
if run; then echo "the second run passed"; exit 1; fi
[ "$(cat gen.log)" = "ERROR Python has quit with exit code 3." ] || { cat gen.log; exit 1; }
[ "$(wc -l < out/script.log)" = 1 ]

sed -i 's/sys.exit(3)/sys.exit(0)/' fail.py
run || { cat gen.log; exit 1; }
[ "$(wc -l < out/script.log)" = 2 ]
[ ! -e out/project.json.script-pending ]

run || { cat gen.log; exit 1; }
[ "$(wc -l < out/script.log)" = 2 ]
