# --type=action also lists action_foreach; --testonly=true keeps the
# test-only targets.
set -e
same() {
  if [ "$1" != "$2" ]; then printf 'expected:\n%s\nactual:\n%s\n' "$2" "$1"; exit 1; fi
}
same "$("$QB" ls out --type=action)" "//gen:headers
//gen:idl"
same "$("$QB" ls out --testonly=true)" "//:tests
//app:app_tests"
same "$("$QB" ls out --type=copy --as=output)" "host/obj/tools/helper_data.stamp"
