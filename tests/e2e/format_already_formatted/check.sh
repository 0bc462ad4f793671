# Formatted files are not written again: their times stay those of the copy.
here=$(dirname "$0")
[ "$(stat -c %Y f.qb)" = "$(stat -c %Y "$here/tree/f.qb")" ] &&
[ "$(stat -c %Y empty.qb)" = "$(stat -c %Y "$here/tree/empty.qb")" ] &&
[ ! -s empty.qb ]
