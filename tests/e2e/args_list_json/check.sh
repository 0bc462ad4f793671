#!/bin/sh
# The JSON listing, read by jq.
set -e

same() {
  if [ "$1" != "$2" ]; then
    printf 'expected:\n%s\nactual:\n%s\n' "$2" "$1"
    exit 1
  fi
}

"$QB" args out --list --json > list.json
same "$(jq -r '[.[].name] | join(" ")' list.json)" \
  "current_cpu current_os from_dot host_cpu host_os is_fast lonely per_toolchain target_cpu target_os top_arg"
# Only overridden arguments have "current".
same "$(jq -r '[.[] | select(.current) | .name] | join(" ")' list.json)" "from_dot is_fast"
same "$(jq -c '.[] | select(.name == "from_dot") | .current' list.json)" \
  '{"file":"//.qb","line":3,"value":"\"dot file\""}'
# The first toolchain in label order gives the default.
same "$(jq -r '.[] | select(.name == "per_toolchain") | .default.value' list.json)" '"b_os"'
# A value the program sets itself has no place and no comment.
same "$(jq -c '.[] | select(.name == "target_os")' list.json)" \
  '{"default":{"value":"\"\""},"name":"target_os"}'
# A comment cut off by a blank line is not shown; one that reaches the
# first line of the file is shown whole.
same "$(jq -r '.[] | select(.name == "lonely") | has("comment")' list.json)" false
same "$(jq -r '.[] | select(.name == "top_arg") | .comment' list.json)" \
  "The comment above the first declaration."

# --short leaves out every place and comment.
"$QB" args out --list --json --short > short.json
same "$(jq -r '[.[] | (.comment, .default.file, .current.file) | select(.)] | length' short.json)" 0
