#!/bin/sh
# Every IDE writer reports a file it cannot write with the file's name and
# fails gen; the other Qt Creator list files are still written.
set -e
fails() {
  if "$QB" gen out -q "$@" > gen.log; then echo "gen $* passed"; exit 1; fi
}
expect() {
  grep -qxF "$1" gen.log || { echo "expected: $1"; cat gen.log; exit 1; }
}

mkdir out/eclipse-cdt-settings.xml
fails --ide=eclipse
expect "ERROR Unable to write file."
grep -qF "I was writing \"$PWD/out/eclipse-cdt-settings.xml\" (" gen.log

mkdir -p out/qtcreator_project/all.files
fails --ide=qtcreator
expect "ERROR Unable to write file."
grep -qF "I was writing \"$PWD/out/qtcreator_project/all.files\" (" gen.log
[ -f out/qtcreator_project/all.creator ]
[ -s out/qtcreator_project/all.includes ]
[ -s out/qtcreator_project/all.config ]

rm -rf out/qtcreator_project
touch out/qtcreator_project
fails --ide=qtcreator
expect "ERROR Could not create the QtCreator project directory '$PWD/out/qtcreator_project': FILE_ERROR_EXISTS"

mkdir out/project.json
fails --ide=json
expect "ERROR Unable to write file."
grep -qF "I was writing \"$PWD/out/project.json\" (" gen.log

mkdir out/compile_commands.json
fails --export-compile-commands
grep -qF "I was writing \"$PWD/out/compile_commands.json\" (" gen.log
