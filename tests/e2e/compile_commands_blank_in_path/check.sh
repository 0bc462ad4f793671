#!/bin/sh
# A blank is the only character of this source path that needs quoting: the
# command must still hand the compiler the path as one word, as the shell
# splits it, and compile the file.
set -e
jq -e 'length == 1' out/compile_commands.json > /dev/null
python3 - <<'PY'
import json, os, shlex, subprocess, sys
[entry] = json.load(open("out/compile_commands.json"))
words = shlex.split(entry["command"])
at = words.index("-c")
if words[at + 1] != "../p/sp ace.cc":
    sys.exit("the source is not one word: %r" % words)
output = os.path.join(entry["directory"], words[words.index("-o") + 1])
os.makedirs(os.path.dirname(output), exist_ok=True)
run = subprocess.run(entry["command"], shell=True, cwd=entry["directory"])
if run.returncode != 0 or not os.path.isfile(output):
    sys.exit("the command failed: " + entry["command"])
PY
