#!/usr/bin/env python3
"""Runs one end-to-end case of qb.

A case is a folder with a case.json:
  args             list of arguments after the program name
  tree             optional folder (relative to the case) copied to a fresh
                   temporary directory; qb runs there (else in an empty one)
  cwd              optional subfolder of that directory to run in
  stdin            optional text fed to standard input
  rc               expected exit code (default 0)
  stdout           optional exact expected standard output
  stdout_file      optional file (relative to the case) with the exact output
  stdout_contains  optional list of texts that must appear in the output
  stderr_contains  optional list of texts that must appear in standard error
  check            optional shell script (relative to the case) run in the
                   working directory afterwards with QB set to the binary;
                   it must exit 0
In expected texts "$TMP" stands for the temporary directory.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def main():
    qb, case_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(case_dir, "case.json")) as f:
        case = json.load(f)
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
            if chk.returncode != 0:
                fail("check failed:\n" + chk.stdout.decode("utf-8", "replace") + report)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
