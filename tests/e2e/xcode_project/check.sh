#!/bin/sh
# The workspace is well-formed XML naming the project; a second gen leaves
# both files untouched; a real OpenStep-plist parser reads project.pbxproj
# and its ids, sections and targets are checked (check_pbxproj.js).
set -e
pbx=out/products.xcodeproj/project.pbxproj
ws=out/all.xcworkspace/contents.xcworkspacedata

xmllint --noout "$ws"
[ "$(xmllint --xpath 'string(/Workspace/FileRef/@location)' "$ws")" = "group:products.xcodeproj" ]
[ "$(xmllint --xpath 'count(/Workspace/FileRef)' "$ws")" = 1 ]

before=$(stat -c '%i %y' "$pbx" "$ws")
"$QB" gen out --ide=xcode -q
[ "$(stat -c '%i %y' "$pbx" "$ws")" = "$before" ]
# Only the two files and nothing left over from writing them.
[ "$(ls -A out/products.xcodeproj)" = project.pbxproj ]
[ "$(ls -A out/all.xcworkspace)" = contents.xcworkspacedata ]

# The configuration is named after the build directory up to its first "-",
# and the source group climbs from the build directory to the root.
"$QB" gen out/Debug-iphoneos --ide=xcode -q
deep=out/Debug-iphoneos/products.xcodeproj/project.pbxproj
[ "$(grep -c '^			name = Debug;$' "$deep")" = 6 ]
grep -q '^			path = \.\./\.\.;$' "$deep"
grep -q '^				HEADER_SEARCH_PATHS = \.\./\.\.;$' "$deep"

# The parser is installed by .ci/run next to the qb binary.
modules="$(dirname "$QB")/node_modules"
if ! command -v node >/dev/null 2>&1; then
  echo "SKIP: node is not installed, so project.pbxproj was not parsed"
  exit 77
fi
if [ ! -f "$modules/xcode/package.json" ]; then
  echo "SKIP: the npm package xcode is not in $modules, so project.pbxproj was not parsed"
  exit 77
fi
NODE_PATH="$modules" node "$(dirname "$0")/check_pbxproj.js" "$pbx"
