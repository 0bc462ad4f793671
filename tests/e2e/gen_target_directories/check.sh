#!/bin/sh
# The directories of the targets' own .ninja files are made however many
# writers there are: again after someone removed them, and a file in the way
# of one fails the run with the directory's name, leaving no temporary file.
set -e
command -v ninja > /dev/null || { echo "ninja is missing"; exit 77; }

files="obj/hello.ninja obj/lib/greet/greet.ninja obj/lib/names/names.ninja obj/lib/strings/strings.ninja"
for threads in 1 8; do
  rm -rf out/obj
  "$QB" gen out -q --threads=$threads
  for f in $files; do [ -f "out/$f" ] || { echo "out/$f missing at $threads threads"; exit 1; }; done
  (cd out && ninja -n > /dev/null && ninja -t commands > /dev/null)

  rm -rf out/obj/lib
  : > out/obj/lib
  set +e
  "$QB" gen out -q --threads=$threads > fail.log 2>&1
  rc=$?
  set -e
  [ "$rc" = 1 ] || { echo "exit code $rc at $threads threads"; cat fail.log; exit 1; }
  head -1 fail.log | grep -qx 'ERROR Unable to create directory.' || { cat fail.log; exit 1; }
  grep -q "^I was creating \"$PWD/out/obj/lib/[a-z]*\" for \"$PWD/out/obj/lib/[a-z]*/[a-z]*\.ninja\" (FILE_ERROR_EXISTS)\.$" fail.log || { cat fail.log; exit 1; }
  [ -z "$(find . -name '*.tmp')" ] || { find . -name '*.tmp'; exit 1; }
  rm out/obj/lib
done

"$QB" gen out -q
for f in $files; do [ -f "out/$f" ] || { echo "out/$f missing"; exit 1; }; done
(cd out && ninja -t commands > /dev/null)
