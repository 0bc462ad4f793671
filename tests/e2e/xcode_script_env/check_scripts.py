"""Generates the Xcode project with quotes, "$(...)", backquotes, spaces and
newlines in HOME, PATH, USER and ICECC_VERSION, in the Ninja path and in the
root target, then checks every shell script of project.pbxproj: sh -n
accepts it, and run in the build directory with a stand-in Ninja it runs
nothing but that Ninja, which gets each value exactly as it was (variables
left unset when generating pass through from the running environment) and
the extra arguments split as the shell splits them."""
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.pardir, os.pardir, "support"))
from pbxproj_text import unescape  # noqa: E402

HOSTILE = "it's \"q\" $(touch pwned_a) `touch pwned_b` ${x}\\"
ENV_AT_GEN = {
    "HOME": "/tmp/h'o\"me " + HOSTILE,
    "PATH": "/usr/bin:/bin:/tmp/" + HOSTILE,
    "USER": "o'brien;touch pwned_c",
    "ICECC_VERSION": "line one\nline 'two'",
}
ENV_AT_RUN = {
    "LANG": "C.\"UTF-8' $(touch pwned_d)",
    "TMPDIR": "/tmp/t'mp",
}
ROOT_TARGET = "root " + HOSTILE
EXTRA_ARGS = "-j 2 -v"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    work = os.getcwd()
    log = os.path.join(work, "ninja-log.json")
    ninja = os.path.join(work, "fake ninja's")
    with open(ninja, "w") as f:
        f.write("#!%s\nimport json, os, sys\n"
                "env = dict(os.environ)\n"
                "env.pop('LC_CTYPE', None)  # Python's own locale coercion\n"
                "with open(%r, 'a') as log:\n"
                "    log.write(json.dumps([sys.argv[1:], env]) + '\\n')\n"
                % (sys.executable, log))
    os.chmod(ninja, 0o755)

    env = {"PATH": os.environ["PATH"]}
    env.update(ENV_AT_GEN)
    qb = os.environ["QB"]
    gen = subprocess.run(
        [qb, "gen", "out", "--ide=xcode", "-q", "--root-target=" + ROOT_TARGET,
         "--ninja-executable=" + ninja, "--ninja-extra-args=" + EXTRA_ARGS],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if gen.returncode != 0:
        fail("gen failed:\n" + gen.stdout.decode())

    with open("out/products.xcodeproj/project.pbxproj") as f:
        project = f.read()
    scripts = [unescape(m.group(1)) for m in re.finditer(
        r'\tshellScript = ("(?:[^"\\]|\\.)*"|[^;]*);\n', project, re.S)]
    # All, Demo, the unit tests and hello.
    if len(scripts) != 4:
        fail("%d scripts, expected 4" % len(scripts))

    targets = []
    for index, script in enumerate(scripts):
        path = os.path.join(work, "script%d.sh" % index)
        with open(path, "w") as f:
            f.write(script)
        check = subprocess.run(["sh", "-n", path], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        if check.returncode != 0:
            fail("sh -n rejects script %d:\n%s\n%s" %
                 (index, script, check.stdout.decode()))
        run_env = {"PATH": os.environ["PATH"]}
        run_env.update(ENV_AT_RUN)
        run = subprocess.run(["sh", path], cwd="out", env=run_env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if run.returncode != 0:
            fail("script %d failed:\n%s\n%s" % (index, script,
                                                run.stdout.decode()))
        targets.append(run.stdout.decode())

    with open(log) as f:
        calls = [json.loads(line) for line in f]
    if len(calls) != len(scripts):
        fail("Ninja ran %d times for %d scripts" % (len(calls), len(scripts)))
    expected_env = dict(ENV_AT_GEN)
    expected_env.update(ENV_AT_RUN)
    # Unset both times: passed through empty.
    expected_env["ICECC_CLANG_REMOTE_CPP"] = ""
    names = []
    for args, environment in calls:
        if environment != expected_env:
            fail("Ninja's environment %r, expected %r" %
                 (environment, expected_env))
        if args[:5] != ["-C", ".", "-j", "2", "-v"] or len(args) != 6:
            fail("Ninja's arguments %r" % args)
        names.append(args[5])
    if sorted(names) != sorted([ROOT_TARGET, "Demo", "demo_unittests_module",
                                "hello"]):
        fail("Ninja targets %r" % names)
    if sorted(targets) != sorted("note: Compile and copy %s via ninja\n" % n
                                 for n in [ROOT_TARGET, "Demo",
                                           "demo_unittests_module", "hello"]):
        fail("echo lines %r" % targets)

    pwned = [name for name in os.listdir(work) + os.listdir("out")
             if name.startswith("pwned")]
    if pwned:
        fail("a script ran pasted text: %r" % pwned)


main()
