# A quote, a backslash and control characters from the request come back
# escaped: the answer is valid JSON and holds the text unchanged.
set -e
jq -e '.error == "\"a\"b\\c\u0001\td\" is not a source-absolute or absolute path." and .invalid_targets == []' answer.json > /dev/null
# The same through an invalid label (its backslash reads as a slash).
printf '%s' '{"files":["//x"],"additional_compile_targets":["//q\"\\\n:t"],"test_targets":[]}' |
  "$QB" analyze out - - > stdout.json
jq -e '.error == "Invalid targets" and .invalid_targets == ["//q\"/\n:t"]' stdout.json > /dev/null
