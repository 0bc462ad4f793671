"""Compares compile_commands.json with `ninja -t compdb` token by token and
runs every command in its directory."""
import json
import os
import shlex
import subprocess
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


with open("out/compile_commands.json", encoding="utf-8") as f:
    ours = json.load(f)

# Ninja's database holds its commands as bytes, non-UTF-8 ones included.
raw = subprocess.run(["ninja", "-C", "out", "-t", "compdb", "cc", "cxx"],
                     check=True, stdout=subprocess.PIPE).stdout
theirs = json.loads(raw.decode("utf-8", "surrogateescape"))


def tokens(command):
    return [t.encode("utf-8", "surrogateescape") for t in shlex.split(command)]


by_file = {entry["file"]: entry for entry in theirs}
if sorted(by_file) != sorted(entry["file"] for entry in ours):
    fail("files differ: %r vs %r" % (sorted(by_file), [e["file"] for e in ours]))

for entry in ours:
    ninja = by_file[entry["file"]]
    if entry["directory"] != ninja["directory"]:
        fail("directory %r vs %r" % (entry["directory"], ninja["directory"]))
    if tokens(entry["command"]) != tokens(ninja["command"]):
        fail("command of %s:\n%r\n%r" % (entry["file"], tokens(entry["command"]),
                                         tokens(ninja["command"])))
    if not os.path.isfile(os.path.join(entry["directory"], entry["file"])):
        fail("no such file: " + entry["file"])

for entry in ours:
    words = shlex.split(entry["command"])
    output = os.path.join(entry["directory"], words[words.index("-o") + 1])
    os.makedirs(os.path.dirname(output), exist_ok=True)
    run = subprocess.run(entry["command"], shell=True, cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0 or not os.path.isfile(output):
        fail("compiling %s failed:\n%s" % (entry["file"], run.stdout.decode()))
