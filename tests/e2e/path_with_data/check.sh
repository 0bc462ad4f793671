set -e
[ "$("$QB" path out //app "//lib:base(//build/toolchain:host)")" = "No non-data paths found between these two targets." ]
