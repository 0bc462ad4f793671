#!/bin/sh
# A second gen over the same graph rewrites no Visual Studio file. After a
# change to one target only its project is written again, and it is
# replaced whole (a new file renamed over the old one) rather than
# rewritten in place.
set -e
stamps() {
  find out -name '*.vcxproj' -o -name '*.vcxproj.filters' -o -name '*.sln' |
    sort | while read -r file; do
      printf '%s %s\n' "$file" "$(stat -c '%i %y' "$file")"
    done
}
stamps > before.txt
[ "$(wc -l < before.txt)" -eq 13 ]
sleep 0.05
"$QB" gen out --ide=vs -q
stamps > after.txt
cmp before.txt after.txt

sed -i 's/"QUOTE=\\"x\\"",/"QUOTE=\\"y\\"",/' base/BUILD.qb
grep -q 'QUOTE=\\"y\\"' base/BUILD.qb
"$QB" gen out --ide=vs -q
stamps > changed.txt
diff before.txt changed.txt > diff.txt && exit 1
# Exactly one line differs on each side: the project file of //base.
[ "$(grep -c '^<' diff.txt)" -eq 1 ]
[ "$(grep -c '^>' diff.txt)" -eq 1 ]
grep -q '^< out/obj/base/base.vcxproj ' diff.txt
old_inode=$(grep '^< ' diff.txt | cut -d' ' -f3)
new_inode=$(grep '^> ' diff.txt | cut -d' ' -f3)
[ "$old_inode" != "$new_inode" ]
grep -q 'QUOTE=&quot;y&quot;' out/obj/base/base.vcxproj
# No temporary file stays behind.
[ -z "$(find out -name '*.tmp')" ]
