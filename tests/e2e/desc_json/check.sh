# The JSON of desc, read by jq.
set -e
"$QB" desc out //lib:net --format=json > net.json
jq -e '.["//lib:net"].type == "static_library"' net.json
jq -e '.["//lib:net"].deps == ["//gen:headers", "//lib:base", "//lib:util"]' net.json
jq -e '.["//lib:net"].public == ["//lib/net_api.h"]' net.json
jq -e '.["//lib:net"].metadata.walk == [":base"]' net.json
jq -e '.["//lib:net"] | has("source_outputs") or has("runtime_deps") | not' net.json

# Targets are keyed by label, with the toolchain only outside the default.
"$QB" desc out '//lib:*' sources --format=json | jq -e 'keys == ["//lib:base", "//lib:base(//build/toolchain:host)", "//lib:net", "//lib:util"]'

# A key that the text form does not print is shown in JSON.
"$QB" desc out //gen:idl source_outputs --format=json | jq -e '. == {"//gen:idl": {"source_outputs": {"//gen/one.idl": ["gen/gen/one.h"], "//gen/two.idl": ["gen/gen/two.h"]}}}'
"$QB" desc out //gen:idl source_outputs | wc -c | grep -qx 0

# A config is keyed by its label.
"$QB" desc out //lib:base_public --format=json | jq -e '. == {"//lib:base_public": {"include_dirs": ["//lib/"], "toolchain": "//build/toolchain:gcc"}}'

# Blame lines are plain list items.
"$QB" desc out //lib:util defines --blame --format=json | jq -e '.["//lib:util"].defines == ["From //lib:util_private", "     (Added by //lib/BUILD.qb:29)", "  UTIL_INTERNAL"]'
