#!/bin/sh
# The Qt Creator project on paths with blanks, quotes, "&" and non-ASCII
# bytes: every listed file and directory exists, the C preprocessor reads
# the definitions back exactly, nothing is rewritten when nothing changed,
# and no define or path can start a line of its own.
set -e
p=out/qtcreator_project
[ ! -s $p/all.creator ]
[ "$(wc -l < $p/all.files)" = 6 ]
while IFS= read -r file; do [ -f "$file" ] || { echo "no file: $file"; exit 1; }; done < $p/all.files
grep -qxF "$PWD/lib/it's & \"q\" é/sp ace & \"q\" ü.cc" $p/all.files
[ "$(cat $p/all.includes)" = "$PWD/lib/it's & \"q\" é/" ]
while IFS= read -r dir; do [ -d "$dir" ] || { echo "no directory: $dir"; exit 1; }; done < $p/all.includes

macros=$(cpp -dM -undef -x c $p/all.config 2>/dev/null)
has() { printf '%s\n' "$macros" | grep -qxF "$1" || { echo "missing: $1"; printf '%s\n' "$macros"; exit 1; }; }
has '#define QUOTED "say \"hi\" to $HOME & co"'
has "#define ODD_NAME \"it's & é\""
has '#define PLAIN '
has '#define VALUE 42'
if grep -q '__STDC_VERSION__\|__cplusplus' $p/all.config; then exit 1; fi
[ "$(cat $p/all.cflags)" = "-std=c11" ]
[ "$(cat $p/all.cxxflags)" = "-std=c++17" ]

before=$(stat -c %i $p/all.creator $p/all.files $p/all.includes $p/all.config $p/all.cflags $p/all.cxxflags)
"$QB" gen out --ide=qtcreator -q
[ "$(stat -c %i $p/all.creator $p/all.files $p/all.includes $p/all.config $p/all.cflags $p/all.cxxflags)" = "$before" ]

# A define ending in a backslash, which would pull the next line into it.
cat >> lib/BUILD.qb <<'QB'
config("evil") {
  defines = [
    "TRAIL=a\\",
    "U_AFTER_TRAIL=1",
  ]
}
QB
sed -i 's|public_configs = \[ ":odd_includes" \]|public_configs = [ ":odd_includes", ":evil" ]|' lib/BUILD.qb
"$QB" gen out --ide=qtcreator -q
[ "$(cat $p/all.includes)" = "$PWD/lib/it's & \"q\" é/" ]
macros=$(cpp -dM -undef -x c $p/all.config 2>/dev/null)
has '#define U_AFTER_TRAIL 1'
printf '%s\n' "$macros" | grep -q '^#define TRAIL a\\' || { printf '%s\n' "$macros"; exit 1; }
if printf '%s\n' "$macros" | grep -q '^#define INJECTED'; then exit 1; fi

# A define and a directory with line breaks in them cannot reach the Ninja
# files, so gen refuses them and leaves the project as it was.
printf 'EVIL=1\n#define INJECTED 1' > evil_define.txt
printf 'line\nbreak/' > evil_dir.txt
before=$(cat $p/all.config $p/all.includes)
for value in 'defines = [ read_file("//evil_define.txt", "string") ]' \
             'include_dirs = [ read_file("//evil_dir.txt", "string") ]'; do
  cp lib/BUILD.qb BUILD.qb.saved
  printf 'config("evil_lines") {\n  %s\n}\n' "$value" >> lib/BUILD.qb
  sed -i 's|":odd_includes", ":evil" \]|":odd_includes", ":evil", ":evil_lines" ]|' lib/BUILD.qb
  if "$QB" gen out --ide=qtcreator -q > gen.log 2>&1; then cat gen.log; exit 1; fi
  grep -q "A line break can't be written to a Ninja file." gen.log || { cat gen.log; exit 1; }
  [ "$(cat $p/all.config $p/all.includes)" = "$before" ]
  mv BUILD.qb.saved lib/BUILD.qb
done
