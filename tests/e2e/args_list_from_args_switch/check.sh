#!/bin/sh
# In JSON the file of a --args value is the empty string.
set -e
[ "$("$QB" args out --list=top_arg --json --args='top_arg = 5' | jq -c '.[0].current')" = '{"file":"","line":1,"value":"5"}' ]
