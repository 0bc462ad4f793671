#!/bin/sh
# The configuration is named after the build directory up to its first "-",
# however many follow.
set -e
pbx=out/Release-iphoneos-arm64/products.xcodeproj/project.pbxproj
grep -q '^			name = Release;$' "$pbx"
if grep -q '^			name = Release-' "$pbx"; then exit 1; fi
