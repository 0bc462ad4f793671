# Nothing is rewritten in a dry run.
[ "$(cat good.qb)" = "a = 1" ] && [ "$(cat bad.qb)" = "b=2" ]
