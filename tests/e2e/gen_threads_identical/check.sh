#!/bin/sh
# One worker thread or the default number write the same files, apart from
# the regeneration command, which repeats the switches of the run. Checked on
# the example and on a synthetic tree large enough to keep the workers busy.
set -e
make_tree="$(dirname "$0")/../../../bench/make_tree.py"

# Compares build directories $1 and $2, which must hold the same files.
same_output() {
  (cd "$1" && find . -type f | sort) > files1
  (cd "$2" && find . -type f | sort) > files2
  diff -u files1 files2
  for f in $(cat files1); do
    if [ "$f" = ./build.ninja ]; then
      sed '/^  command = /d' "$1/$f" > build1
      sed '/^  command = /d' "$2/$f" > build2
      diff -u build1 build2
    else
      diff -u "$1/$f" "$2/$f"
    fi
  done
}

out=$("$QB" gen out2 -q)
[ -z "$out" ]
same_output out1 out2
grep -q '^  command = .* -q --threads=1 gen \.$' out1/build.ninja
grep -q '^  command = .* -q gen \.$' out2/build.ninja

python3 "$make_tree" big --libs 150 --sources 4 --deps 4 --executables 8
cd big
"$QB" gen one -q --threads=1
"$QB" gen many -q --threads=8
same_output one many
