#!/bin/sh
# A refused value leaves a fresh build directory without the files Ninja
# loads. (A target's own .ninja file can be written before a later file of
# the load fails, as on any error there; without build.ninja it is inert.)
set -e
for f in build.ninja build.ninja.d toolchain.ninja; do
  [ ! -e "out/$f" ] || { echo "written: out/$f"; exit 1; }
done
