# A dump leaves the file as it was.
[ "$(cat f.qb)" = "x=a[0] # c" ]
