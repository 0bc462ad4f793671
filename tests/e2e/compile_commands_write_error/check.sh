#!/bin/sh
# A compilation database that cannot be written whole (here the file size
# limit cuts it short, as a full disk would) fails gen with the file's name
# and leaves the previous database in place, with no temporary file beside
# it. The next unhindered run writes the new one.
set -e
cp out/compile_commands.json good.json

# Many long defines make the new database far larger than any Ninja file.
defines=$(python3 -c 'print(", ".join("\"LONG_DEFINE_%03d=%s\"" % (i, "x" * 60) for i in range(150)))')
printf 'config("many") {\n  defines = [ %s ]\n}\n' "$defines" >> build/BUILD.qb
sed -i 's|_configs = \[ "//build:defaults" \]|_configs = [ "//build:defaults", "//build:many" ]|' build/BUILDCONFIG.qb

limited() {
  python3 -c '
import os, resource, signal, sys
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))
os.execv(sys.argv[1], sys.argv[1:])' "$@"
}

if limited "$QB" gen out --export-compile-commands -q > gen.log; then
  echo "gen succeeded"; cat gen.log; exit 1
fi
[ "$(cat gen.log)" = "ERROR Unable to write file.
I was writing \"$PWD/out/compile_commands.json\" (FILE_ERROR_FAILED). The previous file, if any, was kept." ] || { cat gen.log; exit 1; }
cmp good.json out/compile_commands.json
[ -z "$(ls -A out | grep '^\.' | grep -vx '\.qb_lock')" ] || { ls -A out; exit 1; }

"$QB" gen out --export-compile-commands -q
jq -e 'length == 3 and all(.[]; .command | contains("-DLONG_DEFINE_149="))' \
  out/compile_commands.json > /dev/null
