#!/bin/sh
# A C library and a C++ program under one shared config: each source is
# compiled the way Qt Creator's code model reads it, with the definitions of
# all.config, the include directories and the flags file of its own language
# only, and must see its own language level and nothing of the other.
set -e
p=out/qtcreator_project

# <compiler> <language> <flags file> <source>
parse_as_qt_creator() {
  compiler=$1 language=$2 flags=$3 source=$4
  set --
  while IFS= read -r flag; do set -- "$@" "$flag"; done < "$flags"
  while IFS= read -r dir; do set -- "$@" "-I$dir"; done < $p/all.includes
  "$compiler" -fsyntax-only -Werror -x "$language" -include $p/all.config \
    "$@" "$source"
}
parse_as_qt_creator gcc c $p/all.cflags lib/clib.c
parse_as_qt_creator g++ c++ $p/all.cxxflags app/main.cc

# The real build agrees with what the IDE was told.
ninja -C out > /dev/null
out/app
