#!/usr/bin/env python3
"""Checks qb's Markdown reference: every index link leads to an anchor.

Run in the case's working directory with QB set to the binary. Fails when a
link points nowhere, when an anchor is never linked, when an expected
anchor is missing, or when a code fence is left open.
"""
import os
import re
import subprocess
import sys

text = subprocess.run([os.environ["QB"], "help", "--markdown", "all"],
                      check=True, stdout=subprocess.PIPE).stdout.decode()
links = set(re.findall(r"\]\(#([^)]+)\)", text))
anchors = re.findall(r'<a name="([^"]+)"></a>', text)
problems = []
if len(anchors) != len(set(anchors)):
    problems.append("duplicate anchors")
anchors = set(anchors)
problems += ["link to missing anchor " + a for a in sorted(links - anchors)]
problems += ["anchor never linked " + a for a in sorted(anchors - links)]
expected = {"commands", "targets", "functions", "predefined_variables",
            "target_variables", "other", "switch_list", "buildargs",
            "dotfile", "execution", "file_pattern", "grammar", "io_conversion",
            "label_pattern", "labels", "metadata_collection", "ninja_rules",
            "noqbcheck", "runtime_deps", "source_expansion", "cmd_help",
            "func_action", "func_write_file", "var_current_cpu",
            "var_xcode_test_application_name"}
problems += ["missing anchor " + a for a in sorted(expected - anchors)]
# Both conversion lines of the index lead to the one topic.
for line in ("input_conversion", "output_conversion"):
    if not re.search(r"\[%s: [^]]*\]\(#io_conversion\)" % line, text):
        problems.append("index line %s does not lead to io_conversion" % line)
if text.count("```") % 2:
    problems.append("unbalanced code fences")
if problems:
    print("\n".join(problems))
    sys.exit(1)
