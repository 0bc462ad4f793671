# The file is rewritten exactly, and the expected text is itself formatted.
here=$(dirname "$0")
cmp BUILD.qb "$here/expected.qb" || { diff BUILD.qb "$here/expected.qb"; exit 1; }
"$QB" format --dry-run "$here/expected.qb"
