# A bad value fails the command, so a script can tell a typo from an
# empty answer; with nothing left to print --as is not looked at.
set -e
expect_fail() {
  if out=$("$QB" "$@"); then echo "succeeded: $*"; exit 1; fi
  case "$out" in *"$EXPECTED"*) ;; *) echo "no message for $*: $out"; exit 1;; esac
}
EXPECTED='Invalid value for "--type".' expect_fail ls out --type=bundle_data
EXPECTED='Bad value for --testonly.' expect_fail ls out --testonly=TRUE
EXPECTED='Bad value for --testonly.' expect_fail ls out //app --testonly=yes
[ -z "$("$QB" ls out //gen:idl --type=copy --as=lables)" ]
