#!/bin/sh
# A project or workspace file that cannot be written fails gen with exit 1
# and an error naming it; nothing half-written is left behind, and once the
# obstacle is gone the next gen writes both files.
set -e
here=$PWD

expect_failure() {
  set +e
  out=$("$QB" gen out --ide=xcode -q)
  rc=$?
  set -e
  [ "$rc" = 1 ] || { echo "exit code $rc"; exit 1; }
  [ "$out" = "$1" ] || { echo "got: $out"; exit 1; }
}

# A file where the project's directory goes.
echo in the way > out/products.xcodeproj
expect_failure "ERROR Unable to create directory.
I was creating \"$here/out/products.xcodeproj\" for \"$here/out/products.xcodeproj/project.pbxproj\" (FILE_ERROR_EXISTS)."
[ "$(cat out/products.xcodeproj)" = "in the way" ]
test ! -e out/all.xcworkspace
rm out/products.xcodeproj

# A directory where project.pbxproj goes: it cannot be replaced.
mkdir -p out/products.xcodeproj/project.pbxproj
expect_failure "ERROR Unable to write file.
I was writing \"$here/out/products.xcodeproj/project.pbxproj\" (FILE_ERROR_ACCESS_DENIED). The previous file, if any, was kept."
[ "$(ls -A out/products.xcodeproj)" = project.pbxproj ]
test -d out/products.xcodeproj/project.pbxproj
rmdir out/products.xcodeproj/project.pbxproj

# The workspace is written after the project.
echo in the way > out/ws.xcworkspace
set +e
out=$("$QB" gen out --ide=xcode --workspace=ws -q)
rc=$?
set -e
[ "$rc" = 1 ]
[ "$out" = "ERROR Unable to create directory.
I was creating \"$here/out/ws.xcworkspace\" for \"$here/out/ws.xcworkspace/contents.xcworkspacedata\" (FILE_ERROR_EXISTS)." ]
test -f out/products.xcodeproj/project.pbxproj
rm out/ws.xcworkspace

"$QB" gen out --ide=xcode --workspace=ws -q
test -f out/products.xcodeproj/project.pbxproj
test -f out/ws.xcworkspace/contents.xcworkspacedata
[ "$(ls -A out/products.xcodeproj out/ws.xcworkspace | tr '\n' ' ')" = "out/products.xcodeproj: project.pbxproj  out/ws.xcworkspace: contents.xcworkspacedata " ]
