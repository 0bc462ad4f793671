#!/bin/sh
# The shared IDE tree (blanks, both quotes, "&" and non-ASCII bytes in
# directory and file names, and in defines) gives well-formed files for the
# oldest version, which names its own tools.
set -e
for file in out/obj/app.vcxproj out/obj/app.vcxproj.filters \
    out/obj/lib/odd.vcxproj out/obj/lib/odd.vcxproj.filters; do
  xmllint --noout "$file"
done
python3 "$(dirname "$0")/../vs_fixture/check_vs.py" out all.sln app odd
head -2 out/all.sln | tail -1 | grep -qx '# Visual Studio 2013'
grep -q 'ToolsVersion="12.0"' out/obj/lib/odd.vcxproj
grep -q '<PlatformToolset>v120</PlatformToolset>' out/obj/lib/odd.vcxproj
