#!/bin/sh
# Refused: nothing is generated there.
set -e
test ! -e never/build.ninja
test ! -e never/args.qb
