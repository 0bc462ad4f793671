#!/bin/sh
# Nothing is written for Ninja when there is nothing to build.
set -e
test ! -e out/build.ninja
test ! -e out/build.ninja.d
test ! -e out/toolchain.ninja
