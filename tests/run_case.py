#!/usr/bin/env python3
"""Runs one end-to-end case of qb.

Usage: run_case.py QB CASE_DIR [NAME]

Without NAME the case is CASE_DIR/case.json, one JSON object. With NAME it
is the entry of that name in CASE_DIR/cases.json, a JSON list of objects
that each also have a "name": a table of small cases sharing one folder.
Either way the folder is the case folder that relative paths start from.

A case object has:
  name             (tables only) the case's name, unique within the table
  args             list of arguments after the program name
  tree             optional folder (relative to the case folder) copied to a
                   fresh temporary directory; qb runs there (else in an
                   empty one)
  cwd              optional subfolder of that directory to run in
  stdin            optional text fed to standard input
  rc               expected exit code (default 0)
  stdout           optional exact expected standard output
  stdout_file      optional file (relative to the case folder) with the exact
                   output; used instead of "stdout" for output of more than
                   one line
  stdout_contains  optional list of texts that must appear in the output
  stderr_contains  optional list of texts that must appear in standard error
  check            optional shell script (relative to the case folder) run in
                   the working directory afterwards with QB set to the
                   binary; it must exit 0, or 77 to skip the case when a
                   tool it needs is missing (its output says which). Under
                   CI=true a skip fails the case instead: CI installs every
                   tool, so a missing one there is a fault, not a skip
Any other key fails the case, so that a misspelt expectation cannot pass
unchecked. In expected texts "$TMP" stands for the temporary directory.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

KEYS = {"args", "tree", "cwd", "stdin", "rc", "stdout", "stdout_file",
        "stdout_contains", "stderr_contains", "check"}

# The exit code of a check, and of this script, for a skipped case.
SKIP = 77


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def load_case(case_dir, name):
    """The case object, checked for keys it does not know."""
    if name is None:
        path = os.path.join(case_dir, "case.json")
        with open(path) as f:
            case = json.load(f)
        allowed = KEYS
    else:
        path = os.path.join(case_dir, "cases.json")
        with open(path) as f:
            table = json.load(f)
        if not isinstance(table, list):
            fail("%s must hold a list of cases" % path)
        matches = [c for c in table if c.get("name") == name]
        if len(matches) != 1:
            fail("%s has %d cases named %r, expected 1" % (path, len(matches), name))
        case = matches[0]
        allowed = KEYS | {"name"}
    unknown = sorted(set(case) - allowed)
    if unknown:
        fail("%s: unknown keys %s" % (path, ", ".join(unknown)))
    if "stdout" in case and "stdout_file" in case:
        fail("%s: give either stdout or stdout_file" % path)
    return case


def main():
    if len(sys.argv) not in (3, 4):
        fail("usage: run_case.py QB CASE_DIR [NAME]")
    qb, case_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    case = load_case(case_dir, sys.argv[3] if len(sys.argv) == 4 else None)
    tmp = tempfile.mkdtemp(prefix="qb_e2e_")
    try:
        work = os.path.join(tmp, "w")
        if "tree" in case:
            shutil.copytree(os.path.join(case_dir, case["tree"]), work, symlinks=True)
        else:
            os.mkdir(work)
        cwd = os.path.join(work, case.get("cwd", "."))
        env = dict(os.environ)
        env.pop("QB_EDITOR", None)
        proc = subprocess.run([qb] + case.get("args", []), cwd=cwd, env=env,
                              input=case.get("stdin", "").encode(),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = proc.stdout.decode("utf-8", "replace")
        err = proc.stderr.decode("utf-8", "replace")

        def expand(text):
            return text.replace("$TMP", work)

        report = "\n--- stdout ---\n%s\n--- stderr ---\n%s" % (out, err)
        want_rc = case.get("rc", 0)
        if proc.returncode != want_rc:
            fail("exit code %d, expected %d%s" % (proc.returncode, want_rc, report))
        expected = case.get("stdout")
        if "stdout_file" in case:
            with open(os.path.join(case_dir, case["stdout_file"])) as f:
                expected = f.read()
        if expected is not None and out != expand(expected):
            fail("stdout differs; expected:\n%s%s" % (expand(expected), report))
        for text in case.get("stdout_contains", []):
            if expand(text) not in out:
                fail("stdout lacks %r%s" % (expand(text), report))
        for text in case.get("stderr_contains", []):
            if expand(text) not in err:
                fail("stderr lacks %r%s" % (expand(text), report))
        if "check" in case:
            env["QB"] = qb
            chk = subprocess.run(["sh", os.path.join(case_dir, case["check"])],
                                 cwd=cwd, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT)
            if chk.returncode == SKIP:
                if os.environ.get("CI") == "true":
                    fail("check skipped under CI=true:\n" +
                         chk.stdout.decode("utf-8", "replace") + report)
                print(chk.stdout.decode("utf-8", "replace"), end="")
                sys.exit(SKIP)
            if chk.returncode != 0:
                fail("check failed:\n" + chk.stdout.decode("utf-8", "replace") + report)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
