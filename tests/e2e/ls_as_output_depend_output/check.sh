#!/bin/sh
# The output of a shared library is the file that is linked, not the table
# of contents that its users depend on.
set -e
[ "$("$QB" ls out //s --as=output)" = "./libs.so" ]
