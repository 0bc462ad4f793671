#!/bin/sh
# eclipse-cdt-settings.xml on paths and defines with "&", quotes and
# non-ASCII bytes: well-formed XML whose values read back exactly, the same
# include paths and macros under each of the six languages, and the file
# written again on every run.
set -e
xml=out/eclipse-cdt-settings.xml
xmllint --noout "$xml"

value() { xmllint --xpath "$1" "$xml"; }
sections=/cdtprojectproperties/section
[ "$(value "count($sections)")" = 2 ]
[ "$(value "count($sections/language)")" = 14 ]
[ "$(value "count($sections[1]/language[@name='holder for library settings']/*)")" = 0 ]
[ "$(value "count($sections[1]/language/includepath[@workspace_path='false'])")" = 6 ]
[ "$(value "string($sections[1]/language[@name='GNU C++']/includepath)")" = "$PWD/lib/it's & \"q\" é/" ]
[ "$(value "count($sections[2]/language/macro)")" = 24 ]
macro() {
  value "string($sections[2]/language[@name='$1']/macro[name='$2']/value)"
}
for language in "C++ Source File" "C Source File" "Assembly Source File" "GNU C++" "GNU C" "Assembly"; do
  [ "$(macro "$language" QUOTED)" = '"say \"hi\" to $HOME & co"' ]
  [ "$(macro "$language" ODD_NAME)" = "\"it's & é\"" ]
  [ "$(macro "$language" VALUE)" = 42 ]
done
[ "$(value "count($sections[2]/language[2]/macro[name='PLAIN']/value[.=''])")" = 1 ]
# The macros come in name order.
[ "$(value "string($sections[2]/language[@name='GNU C']/macro[1]/name)")" = ODD_NAME ]

before=$(stat -c %i "$xml")
"$QB" gen out --ide=eclipse -q
[ "$(stat -c %i "$xml")" != "$before" ]
