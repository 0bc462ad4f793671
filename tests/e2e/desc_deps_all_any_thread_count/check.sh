#!/bin/sh
# The flat list of all dependencies is in label order however many threads
# resolved the graph: as labels, and as outputs, whose order would otherwise
# follow where the targets happen to live in memory.
set -e
labels="$(dirname "$0")/../desc_deps_all/expected.txt"
cat > outputs_expected.txt <<'OUT'
obj/gen/headers.stamp
obj/gen/idl.stamp
obj/lib/libbase.a
host/obj/lib/libbase.a
obj/lib/libnet.a
obj/lib/util.stamp
host/helper
host/obj/tools/helper_data.stamp
OUT
for threads in 1 2 8; do
  "$QB" desc out //app:app deps --all --threads=$threads > deps.txt
  cmp deps.txt "$labels" || { echo "labels at $threads threads:"; cat deps.txt; exit 1; }
  "$QB" desc out //app:app deps --all --as=output --threads=$threads > outputs.txt
  cmp outputs.txt outputs_expected.txt ||
    { echo "outputs at $threads threads:"; cat outputs.txt; exit 1; }
done
