#!/bin/sh
# A Visual Studio file that cannot be written fails gen with exit code 1
# and an error that names the file; what was there stays as it was, and no
# temporary file is left behind.
set -e
expect_failure() {
  if out=$("$QB" gen out --ide=vs -q); then
    echo "gen succeeded"; exit 1
  fi
  [ "$out" = "ERROR Unable to write file.
I was writing \"$PWD/out/$1\" (FILE_ERROR_ACCESS_DENIED). The previous file, if any, was kept." ] || {
    echo "$out"; exit 1; }
}

mkdir out/all.sln
touch out/all.sln/kept
expect_failure all.sln
test -f out/all.sln/kept
# The projects came before the solution and were written.
xmllint --noout out/obj/base/base.vcxproj
rmdir out/all.sln 2>/dev/null && exit 1
rm -r out/all.sln

"$QB" gen out --ide=vs -q
rm out/obj/base/net/net.vcxproj.filters
mkdir out/obj/base/net/net.vcxproj.filters
expect_failure obj/base/net/net.vcxproj.filters
[ -z "$(find out -name '*.tmp')" ]
