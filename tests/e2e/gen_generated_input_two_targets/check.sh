#!/bin/sh
# The check runs after the Ninja files are written.
set -e
test -f out/build.ninja
test -f out/toolchain.ninja
