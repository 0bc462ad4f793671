#!/bin/sh
# The crates built by Ninja with rustc, gcc and ar: the program runs, a
# second Ninja run has nothing to do, and edits to a module of the library
# crate and to a file the program embeds each rebuild what uses them.
set -e

command -v rustc > /dev/null || { echo "rustc not found on PATH"; exit 1; }

build() {
  if ! ninja -C out > build.log 2>&1; then cat build.log; exit 1; fi
}

expect_output() {
  out=$(out/hello)
  [ "$out" = "$1" ] || { echo "got: $out"; exit 1; }
}

# The C library named lib.a cannot be found by name, so it is passed as a
# file; libcnum.a is found by name.
grep -q -- '-Lnative=obj/cnum -lcnum -Lnative=obj/cnum -Clink-arg=obj/cnum/lib.a$' \
  out/obj/hello.ninja

build
expect_output "HELLO!
Greetings, world.
42 42"
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]

# Time stamps must move past those of the first build.
sleep 1
echo 'pub const PREFIX: &str = "Hi";' > greet/text.rs
build
grep -q 'RUST obj/greet/libgreet.rlib' build.log || { cat build.log; exit 1; }
expect_output "HELLO!
Hi, world.
42 42"

sleep 1
echo "everyone" > data/message.txt
build
grep -q 'RUST hello' build.log || { cat build.log; exit 1; }
expect_output "HELLO!
Hi, everyone.
42 42"
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]
