# A request path with ".." is read; the answer's directory is created.
set -e
jq -e '. == {"compile_targets": ["//app:app"], "status": "Found dependency", "test_targets": ["//app:app_tests"]}' \
  ../answers/deep/answer.json > /dev/null
# Written without a trailing newline, on every run.
[ "$(tail -c 1 ../answers/deep/answer.json)" = "}" ]
