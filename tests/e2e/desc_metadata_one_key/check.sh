# Scopes in metadata become JSON objects; integers keep their low 32 bits.
set -e
"$QB" desc out //:names metadata --format=json | jq -e '.["//:names"].metadata == {"names": ["first"], "nested": [{"enabled": true, "parts": [1, "two"]}], "sizes": [2147483647, -2147483648]}'
