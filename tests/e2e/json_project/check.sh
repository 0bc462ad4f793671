#!/bin/sh
# project.json read by jq, and the script run on it: it gets the file's
# path and the script arguments as one argument, runs in the build
# directory, and runs again only when the file changed.
set -e
jq -e --arg root "$PWD" '
  .build_settings == {
    build_dir: "//out/",
    default_toolchain: "//build/toolchain:gcc",
    gen_input_files: [ "//.qb", "//BUILD.qb", "//build/BUILD.qb",
                       "//build/BUILDCONFIG.qb", "//build/toolchain/BUILD.qb",
                       "//lib/BUILD.qb", "//out/args.qb" ],
    root_path: $root
  }
  and (.targets | keys) == [ "//:app", "//lib:odd" ]
  and .targets["//:app"].deps == [ "//lib:odd" ]
  and .targets["//:app"].type == "executable"
  and (.targets["//lib:odd"].sources | index("//lib/it'"'"'s & \"q\" é/sp ace & \"q\" ü.cc")) != null
  and .targets["//lib:odd"].source_outputs["//lib/it'"'"'s & \"q\" é/plain c & \"q\".c"]
      == [ "obj/lib/it'"'"'s & \"q\" é/libodd.plain c & \"q\".o" ]
  and (.targets["//:app"].defines | index("QUOTED=\"say \\\"hi\\\" to $HOME & co\"")) != null
' out/project.json > /dev/null

cat > record.py <<'PY'
import json, os, sys
with open("script.log", "a") as log:
    log.write(json.dumps([os.getcwd()] + sys.argv[1:]) + "\n")
print("script ran")
sys.stderr.write("script warned\n")
PY
"$QB" gen out --ide=json --json-file-name=ide.json --json-ide-script=//record.py \
  --json-ide-script-args="two words" > gen.log 2> gen.err
grep -qx "script ran" gen.log
grep -qx "script warned" gen.err
cmp out/project.json out/ide.json
[ "$(cat out/script.log)" = "[\"$PWD/out\", \"$PWD/out/ide.json\", \"two words\"]" ]
[ ! -e out/ide.json.script-pending ]

# Unchanged: the script does not run again.
"$QB" gen out --ide=json --json-file-name=ide.json --json-ide-script=//record.py \
  --json-ide-script-args="two words" -q
[ "$(wc -l < out/script.log)" = 1 ]
