# The script's output and the file's lines were written; the script, the
# file it reads, the file read and the file written are all dependencies.
set -e
printf 'x\n42\none\ntwo\n' > expected_out.txt
cmp expected_out.txt out/gen/out.txt
grep -qx 'build.ninja: ../.qb ../BUILD.qb ../build/BUILD.qb ../build/config.qb ../names.txt ./args.qb gen/out.txt ../tools/answer.sh' out/build.ninja.d

# A second run writes the same text and leaves the file alone.
touch -d '2001-01-01 00:00:00' out/gen/out.txt
"$QB" gen out > /dev/null
test "$(date -r out/gen/out.txt +%Y)" = 2001

# A changed input changes the file.
printf 'three\n' > names.txt
"$QB" gen out > /dev/null
printf 'x\n42\nthree\n' > expected_out.txt
cmp expected_out.txt out/gen/out.txt
