#!/bin/sh
# With nothing overridden the JSON form is an empty list.
set -e
[ "$("$QB" args out --list=lonely --overrides-only --json | jq length)" = 0 ]
[ -z "$("$QB" args out --list=lonely --overrides-only --short)" ]
