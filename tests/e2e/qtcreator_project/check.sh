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

# A define and a directory with line breaks in them, and a define ending in
# a backslash, which would pull the next line into it.
printf 'EVIL=1\n#define INJECTED 1' > evil_define.txt
printf 'line\nbreak/' > evil_dir.txt
cat >> lib/BUILD.qb <<'QB'
config("evil") {
  defines = [
    read_file("//evil_define.txt", "string"),
    "TRAIL=a\\",
    "U_AFTER_TRAIL=1",
  ]
  include_dirs = [ read_file("//evil_dir.txt", "string") ]
}
QB
sed -i 's|public_configs = \[ ":odd_includes" \]|public_configs = [ ":odd_includes", ":evil" ]|' lib/BUILD.qb
"$QB" gen out --ide=qtcreator -q
if grep -q '^#define INJECTED' $p/all.config; then exit 1; fi
if grep -q '^break' $p/all.includes; then exit 1; fi
[ "$(cat $p/all.includes)" = "$PWD/lib/it's & \"q\" é/" ]
macros=$(cpp -dM -undef -x c $p/all.config 2>/dev/null)
has '#define EVIL 1 #define INJECTED 1'
has '#define U_AFTER_TRAIL 1'
printf '%s\n' "$macros" | grep -q '^#define TRAIL a\\' || { printf '%s\n' "$macros"; exit 1; }
if printf '%s\n' "$macros" | grep -q '^#define INJECTED'; then exit 1; fi
