#!/bin/sh
# --ide=vs without a year writes the Visual Studio 2019 formats.
set -e
[ "$(sed -n 2p out/all.sln)" = "# Visual Studio 2019" ]
grep -q 'ToolsVersion="16.0"' out/obj/app/app.vcxproj
grep -q '<PlatformToolset>v142</PlatformToolset>' out/obj/app/app.vcxproj
