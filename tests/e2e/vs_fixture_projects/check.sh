#!/bin/sh
# Paths, a target name, flags, defines and Ninja arguments with "&", "<",
# ">" and quotes still give files that every XML reader accepts, and every
# identifier is the one its path defines. The action and the copy get no
# project; the dependency in the host toolchain does, with its own platform.
set -e
find out -name '*.vcxproj' -o -name '*.vcxproj.filters' > files.txt
[ "$(wc -l < files.txt)" -eq 12 ]
while read -r file; do
  xmllint --noout "$file"
done < files.txt
python3 "$(dirname "$0")/../vs_fixture/check_vs.py" out all.sln \
  app base everything gen_host net 'r&d'

tab=$(printf '\t')
grep -q "^$tab$tab{[-0-9A-F]*}\.QB|x64\.ActiveCfg = QB|Win32\$" out/all.sln
grep -q '<Platform>Win32</Platform>' out/host/obj/tools/gen/gen_host.vcxproj
grep -q '<Platform>x64</Platform>' out/obj/base/base.vcxproj
grep -qF '<Exec Command="call ninja.exe -C &quot;$(OutDir).&quot; -d explain &amp; &lt;more&gt; obj/base/libbase.a" />' \
  out/obj/base/base.vcxproj
grep -qF '<PreprocessorDefinitions>LESS=&lt;a&amp;b&gt;;QUOTE=&quot;x&quot;;_MBCS;%(PreprocessorDefinitions)</PreprocessorDefinitions>' \
  out/obj/base/base.vcxproj
