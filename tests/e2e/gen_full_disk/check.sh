#!/bin/sh
# Files that cannot be written whole (here the file size limit cuts them
# short, as a full disk would) fail the command with the file's name and the
# cause, and leave the previous file as it was: args.qb, build.ninja,
# toolchain.ninja and a file being formatted. No temporary file stays behind.
set -e

limited() {
  python3 -c '
import os, resource, signal, sys
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (30000, 30000))
os.execv(sys.argv[1], sys.argv[1:])' "$@"
}

# expect_failure EXPECTED_OUTPUT COMMAND...
expect_failure() {
  expected=$1
  shift
  set +e
  limited "$@" > fail.log 2>&1
  rc=$?
  set -e
  [ "$rc" = 1 ] || { echo "exit code $rc from $2"; cat fail.log; exit 1; }
  [ "$(cat fail.log)" = "$expected" ] || { echo "from $2:"; cat fail.log; exit 1; }
}

save() {
  for f in args.qb build.ninja build.ninja.d toolchain.ninja; do cp "out/$f" "old.$f"; done
}
unchanged() {
  for f in "$@"; do cmp "old.$f" "out/$f" || { echo "$f changed"; exit 1; }; done
}

groups() {
  python3 -c 'import sys
for i in range(int(sys.argv[1]), int(sys.argv[2])):
    print("group(\"g%04d_%s\") {\n}" % (i, "p" * 40))' "$@" >> BUILD.qb
}

save
long=$(python3 -c 'print("x" * 40000)')
expect_failure "ERROR Args file could not be written.
The file is \"$PWD/out/args.qb\" (FILE_ERROR_FAILED). The previous file, if any, was kept." \
  "$QB" gen out "--args=unused = \"$long\"" -q
unchanged args.qb build.ninja build.ninja.d toolchain.ninja

# build.ninja grows past the limit first.
groups 0 200
expect_failure "ERROR Unable to write file.
I was writing \"$PWD/out/build.ninja\" (FILE_ERROR_FAILED). The previous file, if any, was kept." \
  "$QB" gen out -q
unchanged args.qb build.ninja
grep -q 'g0199_' out/toolchain.ninja
(cd out && ninja -n > /dev/null)

# Then toolchain.ninja; nothing after it is touched.
save
groups 200 500
expect_failure "ERROR Unable to write file.
I was writing \"$PWD/out/toolchain.ninja\" (FILE_ERROR_FAILED). The previous file, if any, was kept." \
  "$QB" gen out -q
unchanged args.qb build.ninja build.ninja.d toolchain.ninja

# The toolchain file's error comes before one of build.ninja's plan (two
# targets sharing an output), and still nothing after it is touched.
cp BUILD.qb BUILD.qb.kept
cat >> BUILD.qb <<'EOF'
copy("dup_a") {
  sources = [ "BUILD.qb" ]
  outputs = [ "$root_out_dir/same_output" ]
}
copy("dup_b") {
  sources = [ "BUILD.qb" ]
  outputs = [ "$root_out_dir/same_output" ]
}
EOF
expect_failure "ERROR Unable to write file.
I was writing \"$PWD/out/toolchain.ninja\" (FILE_ERROR_FAILED). The previous file, if any, was kept." \
  "$QB" gen out -q
unchanged args.qb build.ninja build.ninja.d toolchain.ninja
mv BUILD.qb.kept BUILD.qb

# A formatted file that no longer fits.
python3 -c 'print("group(\"big\") {\ndeps = [ " + ", ".join("\":d%05d\"" % i for i in range(3000, 0, -1)) + " ]\n}")' > big.qb
cp big.qb old.big.qb
expect_failure "ERROR Failed to write formatted output back to \"$PWD/big.qb\".
I was writing \"$PWD/big.qb\" (FILE_ERROR_FAILED). The previous file, if any, was kept." \
  "$QB" format big.qb
cmp old.big.qb big.qb

[ -z "$(find . -name '*.tmp')" ] || { find . -name '*.tmp'; exit 1; }

"$QB" gen out -q
grep -q '^build g0499_' out/build.ninja
"$QB" format -q big.qb
grep -q '^    ":d00001",$' big.qb
