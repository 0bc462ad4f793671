#!/bin/sh
# The Markdown reference's links and anchors; the details are in the script.
exec python3 "$(dirname "$0")/check_markdown_anchors.py"
