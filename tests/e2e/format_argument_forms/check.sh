# "../a.qb" leaves the working directory; "//b.qb" and "./x/../c.qb" lie in it.
[ "$(cat ../a.qb)" = "a = 1" ] && [ "$(cat b.qb)" = "b = 2" ] && [ "$(cat c.qb)" = "c = 3" ]
