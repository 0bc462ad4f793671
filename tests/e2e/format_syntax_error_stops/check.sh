# Files before the broken one are rewritten; later ones are not touched.
[ "$(cat a.qb)" = "a = 1" ] && [ "$(cat c.qb)" = "c=3" ]
