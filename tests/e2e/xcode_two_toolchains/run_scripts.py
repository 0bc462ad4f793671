#!/usr/bin/env python3
"""Runs the script of each native target of project.pbxproj in the build
directory, with the real Ninja and compilers, and checks what it built.

A program built by g++ prints "gcc", one built by clang++ prints "clang".
The two native targets must have different names, and each script must
build its own program and not the other.

Usage: run_scripts.py PROJECT_FILE
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir, os.pardir, "support"))
from pbxproj_text import unescape  # noqa: E402

# Xcode target name: (program, what it prints).
EXPECTED = {
    "example": ("example", "gcc"),
    "example_clang": ("clang/example", "clang"),
}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def objects(text, isa):
    """Id and body of every object of class `isa`."""
    return re.findall(r"\t\t([0-9A-F]{24}) /\* [^\n]* \*/ = \{\n\t\t\tisa = "
                      + isa + r";\n(.*?)\n\t\t\};", text, re.S)


def main():
    project = sys.argv[1]
    build_dir = os.path.dirname(os.path.dirname(project))
    with open(project) as f:
        text = f.read()
    scripts = {}
    for object_id, body in objects(text, "PBXShellScriptBuildPhase"):
        m = re.search(r'\n\t\t\tshellScript = ("(?:[^"\\]|\\.)*"|[^;]*);', body)
        scripts[object_id] = unescape(m.group(1))
    targets = {}
    for _, body in objects(text, "PBXNativeTarget"):
        name = unescape(re.search(r"\n\t\t\tname = (.*);", body).group(1))
        if name == "sources":
            continue
        if name in targets:
            fail("two native targets named %r" % name)
        phases = re.findall(r"\t\t\t\t([0-9A-F]{24}) ", body)
        targets[name] = [scripts[p] for p in phases if p in scripts]
    if sorted(targets) != sorted(EXPECTED):
        fail("native targets %s, expected %s" % (sorted(targets), sorted(EXPECTED)))

    for name, (program, says) in sorted(EXPECTED.items()):
        if len(targets[name]) != 1:
            fail("%s has %d scripts" % (name, len(targets[name])))
        subprocess.run(["ninja", "-C", build_dir, "-t", "clean"], check=True,
                       stdout=subprocess.DEVNULL)
        run = subprocess.run(["sh", "-c", targets[name][0]], cwd=build_dir,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        log = run.stdout.decode()
        if run.returncode != 0:
            fail("the script of %s failed:\n%s" % (name, log))
        built = sorted(p for p in EXPECTED.values()
                       if os.path.exists(os.path.join(build_dir, p[0])))
        if built != [(program, says)]:
            fail("the script of %s built %s, expected %s:\n%s"
                 % (name, [p[0] for p in built], program, log))
        output = subprocess.run([os.path.join(build_dir, program)],
                                stdout=subprocess.PIPE).stdout.decode().strip()
        if output != says:
            fail("%s prints %r, expected %r" % (program, output, says))


if __name__ == "__main__":
    main()
