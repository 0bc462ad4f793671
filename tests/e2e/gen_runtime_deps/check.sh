#!/bin/sh
# gen writes the runtime-deps files: the one write_runtime_deps names, or,
# with --runtime-deps-list-file, one beside the output of each listed target
# and no other.
set -e
printf './app\n../config.txt\n./tool\n./libplugin.so\n../plugin_data/\n' > want
cmp want out/app.runtime_deps

printf '//:plugin\n\n  //:tool  \n' > list.txt
"$QB" gen out2 -q --runtime-deps-list-file=list.txt
printf './libplugin.so\n../plugin_data/\n' > want
cmp want out2/libplugin.so.runtime_deps
printf './tool\n' > want
cmp want out2/tool.runtime_deps
test ! -e out2/app.runtime_deps

echo '//:nothing' > bad.txt
out=$("$QB" gen out3 -q --runtime-deps-list-file=bad.txt) && exit 1
[ "$out" = 'ERROR The label "//:nothing(//build:tc)" isn'"'"'t a target.
When reading the line:
  //:nothing
from the --runtime-deps-list-file=bad.txt' ]
