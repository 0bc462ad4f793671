# The walks of gen over a chain longer than a 256 kB stack could follow one
# call per link: the runtime-deps list, the search for the dependency that
# generates an input, and assert_no_deps, which must still name the whole
# path to the forbidden target.
set -e
ulimit -s 256
n=5000
"$QB" gen out -q

python3 - "$n" <<'PY'
import sys
n = int(sys.argv[1])
def write(name, lines):
    with open(name, "w") as f:
        f.write("".join(line + "\n" for line in lines))
write("want_runtime_deps",
      ["./app"] + ["../d%d.txt" % i for i in reversed(range(n))])
write("want_desc", ["./app"] + ["../d%d.txt" % i for i in reversed(range(n))])
write("want_error",
      ["ERROR at //BUILD.qb:32:1: assert_no_deps failed.",
       'executable("app") {',
       "^------------------",
       "//:app has an assert_no_deps entry:",
       "  //.:gen",
       "which fails for the dependency path:",
       "  //:app ->"] +
      ["  //:g%d ->" % i for i in reversed(range(n))] + ["  //:gen"])
PY

check() {
  if ! cmp -s "$1" "$2"; then
    echo "$3 differs from $1:"
    diff "$1" "$2" | head -20
    exit 1
  fi
}
check want_runtime_deps out/app.runtime_deps "write_runtime_deps"
"$QB" desc out //:app runtime_deps > got; check want_desc got "desc runtime_deps"
rc=0
"$QB" gen out2 -q --args=forbid_gen=true > got || rc=$?
[ "$rc" = 1 ] || { echo "gen with the forbidden target exited $rc"; exit 1; }
check want_error got "assert_no_deps"
