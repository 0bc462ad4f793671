#!/bin/sh
# The action's arguments went through rebase_path() into the build directory.
set -e
grep -qx '  command = python ../gen.py ../in/a.idl gen/a.h' out/toolchain.ninja
