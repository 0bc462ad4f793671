#!/bin/sh
# The solution of a small tree, line by line: folders for every directory
# between the projects and their common root (the tree's own directory,
# which holds a project), nested as the directories are, the projects in
# path order, and the configuration and platform of each.
set -e
python3 "$(dirname "$0")/check.py" "$(dirname "$0")/expected.sln" out/mine.sln
test ! -e out/all.sln
grep -q '<WindowsTargetPlatformVersion>10.0.1</WindowsTargetPlatformVersion>' out/obj/a/a.vcxproj
grep -qF 'Windows Kits\10\Include\10.0.1\um;' out/obj/a/a.vcxproj
grep -q '<PlatformToolset>v141</PlatformToolset>' out/obj/b/b.vcxproj
