#!/bin/sh
# A link below the top level of the build directory that cannot be deleted
# stays a link: what it points to, outside the build directory, is never
# walked into and deleted.
set -e
mkdir -p outside/deeper out/obj/pinned
echo kept > outside/keep.txt
echo kept > outside/deeper/keep.txt
ln -s ../../../outside out/obj/pinned/link
if [ "$(id -u)" = 0 ]; then
  # Permissions do not stop root; the immutable attribute does.
  if ! chattr +i out/obj/pinned 2>/dev/null; then
    echo "cannot make an undeletable link here; skipped"; exit 0
  fi
  trap 'chattr -i out/obj/pinned' EXIT
else
  chmod 555 out/obj/pinned
  trap 'chmod 755 out/obj/pinned' EXIT
fi

if "$QB" clean out > clean.log; then
  echo "clean reported success"; cat clean.log; exit 1
fi
grep -q "^  $PWD/out/obj/pinned/link: " clean.log
test -L out/obj/pinned/link
[ "$(cat outside/keep.txt)" = kept ]
[ "$(cat outside/deeper/keep.txt)" = kept ]
test ! -e out/toolchain.ninja
