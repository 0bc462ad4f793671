#!/bin/sh
# The same executable in a g++ and a clang++ toolchain: each native target's
# script, run as Xcode runs it, builds that target's own program.
set -e
python3 "$(dirname "$0")/run_scripts.py" out/products.xcodeproj/project.pbxproj
