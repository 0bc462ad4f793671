#!/bin/sh
# An override nothing declares appears in no listing (only in the warning
# printed before it).
set -e
if "$QB" args out --list | grep -qx 'nothing_declares_me'; then exit 1; fi
"$QB" args out --list --json | sed -n '/^\[/,$p' > list.json
[ "$(jq '[.[] | select(.name == "nothing_declares_me")] | length' list.json)" = 0 ]
[ "$(jq length list.json)" = 11 ]
