#!/bin/sh
# A refused value leaves no Ninja file behind in a fresh build directory.
set -e
found=$(find out -name '*.ninja*' 2>/dev/null)
[ -z "$found" ] || { echo "written: $found"; exit 1; }
