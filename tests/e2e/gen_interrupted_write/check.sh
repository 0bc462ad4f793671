#!/bin/sh
# gen killed (or interrupted with Ctrl-C, which Ninja passes on while it
# regenerates) in the middle of writing a Ninja file leaves every file whole:
# the one being written keeps its old text, build.ninja is replaced only after
# the files it names, and Ninja then builds and regenerates as usual.
set -e
[ -f "$QB_WRITE_STOP" ] || { echo "QB_WRITE_STOP does not name the preload library"; exit 1; }

build() {
  if ! ninja -C out > build.log 2>&1; then cat build.log; exit 1; fi
}
build

round=0
for file in build.ninja build.ninja.d toolchain.ninja; do
  for signal in 9 2; do
    round=$((round + 1))
    # Time stamps must move past those of the last run, and the new target
    # changes every Ninja file.
    sleep 1
    printf 'group("extra%d") {\n}\n' "$round" >> BUILD.qb
    for f in build.ninja build.ninja.d toolchain.ninja; do cp "out/$f" "old.$f"; done

    set +e
    LD_PRELOAD="$QB_WRITE_STOP" QB_STOP_AT=$file QB_STOP_SIGNAL=$signal \
      "$QB" gen out -q > stopped.log 2>&1
    rc=$?
    set -e
    [ "$rc" -ne 0 ] || { echo "gen was not stopped at $file"; exit 1; }

    cmp "old.$file" "out/$file" || { echo "$file changed by signal $signal"; exit 1; }
    cmp old.build.ninja out/build.ninja || { echo "build.ninja replaced before $file"; exit 1; }
    ! grep -q "extra$round" out/build.ninja

    # Ninja loads what is there, sees the edited build file and regenerates.
    build
    grep -q 'Regenerating ninja files' build.log || { cat build.log; exit 1; }
    grep -q "^build extra$round: phony" out/build.ninja
    [ "$(cd out && ninja -n)" = "ninja: no work to do." ]
  done
done
[ "$(out/hello)" = "HELLO, WORLD! (version 1.2.0)
Have a nice day." ]
