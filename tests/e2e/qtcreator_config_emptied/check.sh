#!/bin/sh
# A project file whose new text is empty is emptied: when the last defines
# go, all.config must not keep the old ones. The tree has no language-level
# flags, so the defines are all the file holds.
set -e
config=out/qtcreator_project/all.config
sed -i 's|defines = \[ "FROM_CONFIG" \]|defines = [ "FROM_CONFIG", "SECOND=2" ]|' build/BUILD.qb
grep -q 'SECOND=2' build/BUILD.qb
"$QB" gen out --ide=qtcreator -q
grep -qx '#define FROM_CONFIG' $config
grep -qx '#define SECOND 2' $config

sed -i '/defines = /d' build/BUILD.qb
if grep -q 'defines = ' build/BUILD.qb; then exit 1; fi
"$QB" gen out --ide=qtcreator -q
test -f $config
[ ! -s $config ] || { echo "all.config kept:"; cat $config; exit 1; }
