# The walks of the query commands (and gen's metadata walk for
# generated_file) over a chain longer than a 256 kB stack could follow one
# call per link: the listings must come out whole, in their usual order and
# with their usual elisions.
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
chain = ["  " * (n - 1 - i) + "//:g%d" % i for i in reversed(range(n))]
write("want_deps", ["//:base", "  //:leaf"] + chain + ["  " * n + "//:base..."])
write("want_configs", ["  " * (n - 1 - i) + "//:config%d" % i
                       for i in reversed(range(n))] + ["  " * n + "//:config_base"])
write("want_refs", ["//:base", "  //:app", "    //:top"] +
      ["  " * (i + 1) + "//:g%d" % i for i in range(n)] +
      ["  " * (n + 1) + "//:app...", "  " * (n + 1) + "//:files"])
write("want_refs_all", sorted(["//:app", "//:base", "//:files", "//:top"] +
                              ["//:g%d" % i for i in range(n)]))
tc = "(//build/toolchain:gcc)"
write("want_meta", ["Metadata values"] +
      [line for i in range(n) for line in ("", "g%d" % i)] +
      ["", "Extracted from:"] +
      [label + tc for label in sorted(["//:app", "//:base", "//:leaf"] +
                                      ["//:g%d" % i for i in range(n)])] +
      ["", "using data keys:", "files", "", "and using walk keys:", "walk"])
write("want_files", ["g%d" % i for i in range(n)])
PY

check() {
  if ! cmp -s "$1" "$2"; then
    echo "$3 differs from $1:"
    diff "$1" "$2" | head -20
    exit 1
  fi
}
"$QB" desc out //:app deps --tree > got; check want_deps got "desc deps --tree"
"$QB" desc out //:app configs --tree > got; check want_configs got "desc configs --tree"
"$QB" refs out //:leaf --tree > got; check want_refs got "refs --tree"
"$QB" refs out //:leaf --all > got; check want_refs_all got "refs --all"
"$QB" meta out //:app --data=files --walk=walk --nocolor > got; check want_meta got "meta --walk"
check want_files out/files.txt "generated_file"
