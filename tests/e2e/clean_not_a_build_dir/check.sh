#!/bin/sh
# Refused before anything was deleted.
set -e
test -f out/build.ninja
test -f out/args.qb
