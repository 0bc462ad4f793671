set -e
out=$("$QB" path out //app:nope //app) && exit 1
[ "$out" = "ERROR Label not found.
//app:nope not found." ]
