#!/bin/sh
# An entry that cannot be deleted is reported and fails the command; the
# rest is cleaned and the two Ninja files are written all the same.
set -e
mkdir -p out/stuck
echo x > out/stuck/file
if [ "$(id -u)" = 0 ]; then
  # Permissions do not stop root; the immutable attribute does.
  if ! chattr +i out/stuck/file 2>/dev/null; then
    echo "cannot make an undeletable file here; skipped"; exit 0
  fi
  trap 'chattr -i out/stuck/file' EXIT
else
  chmod 555 out/stuck
  trap 'chmod 755 out/stuck' EXIT
fi

if "$QB" clean out > clean.log; then
  echo "clean reported success"; cat clean.log; exit 1
fi
grep -q '^ERROR Could not delete everything in the build directory\.$' clean.log
grep -q "^  $PWD/out/stuck/file: " clean.log
# The directory left non-empty is not reported a second time.
if grep -q "^  $PWD/out/stuck: " clean.log; then cat clean.log; exit 1; fi
test ! -e out/toolchain.ninja
test ! -e out/obj
printf 'build.ninja: nonexistant_file.qb\n' | cmp - out/build.ninja.d
