#!/bin/sh
# Every Ninja file of the build directory, byte for byte, then Ninja's own
# reading of them. In the expected build.ninja "@QB@" stands for the path of
# the program relative to the build directory.
set -e
expected="$(dirname "$0")/expected"
qb_rel=$(python3 -c 'import os, sys
print(os.path.relpath(os.path.realpath(sys.argv[1]), os.path.realpath("out")))' "$QB")

want=$(cd "$expected" && find . -type f | sort)
have=$(cd out && find . -name '*.ninja' -o -name 'build.ninja.d' | sort)
if [ "$want" != "$have" ]; then
  echo "Ninja files differ; expected:"; echo "$want"; echo "found:"; echo "$have"
  exit 1
fi

for f in $want; do
  if [ "$f" = ./build.ninja ]; then
    sed "s|@QB@|$qb_rel|" "$expected/$f" > expected_build.ninja
    diff -u expected_build.ninja "out/$f"
  else
    diff -u "$expected/$f" "out/$f"
  fi
done

ninja -C out -t targets all > /dev/null

# A generated_file target writes its file while qb runs.
printf 'first\nsecond\n' > expected_info
cmp expected_info out/gen/info.txt
