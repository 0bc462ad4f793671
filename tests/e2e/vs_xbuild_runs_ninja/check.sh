#!/bin/sh
# xbuild runs the project's commands: "call" and "ninja.exe" are stand-ins
# on PATH for cmd.exe's builtin and for Ninja (the real one, after logging
# its arguments), and a stub VCTargetsPath gives a target that runs each
# per-file command as the CustomBuild task would. The build directory's path
# holds a blank, so Ninja gets the right directory only when it is quoted.
set -e
if ! command -v xbuild >/dev/null 2>&1; then
  # .ci/run installs it: in CI a skipped check would pass unnoticed.
  if [ "$CI" = true ]; then
    echo "FAIL: xbuild is not installed (apt-get install mono-xbuild)"
    exit 1
  fi
  echo "SKIP: xbuild is not installed, so the project was not run"
  exit 77
fi

here=$(pwd)
stub="$here/../vctargets"
bin="$here/../bin"
mkdir -p "$stub/BuildCustomizations" "$bin"
for file in Microsoft.Cpp.Default.props Microsoft.Cpp.props \
    BuildCustomizations/masm.props BuildCustomizations/masm.targets; do
  echo '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003" />' \
    > "$stub/$file"
done
cat > "$stub/Microsoft.Cpp.targets" <<'TARGETS'
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <Target Name="BuildFiles">
    <Exec Command="%(CustomBuild.Command)" />
  </Target>
</Project>
TARGETS
printf '#!/bin/sh\nexec "$@"\n' > "$bin/call"
printf '#!/bin/sh\nprintf "[%%s]" "$@" >> "$NINJA_LOG"\necho >> "$NINJA_LOG"\nexec ninja "$@"\n' \
  > "$bin/ninja.exe"
chmod +x "$bin/call" "$bin/ninja.exe"
NINJA_LOG="$here/ninja.log"
PATH="$bin:$PATH"
export NINJA_LOG PATH

run() {
  : > "$NINJA_LOG"
  if ! xbuild /nologo /v:minimal "/t:$1" "/p:VCTargetsPath=$stub/" \
      "/p:SolutionDir=$here/out/" \
      out/obj/app.vcxproj > xbuild.log 2>&1; then
    echo "FAIL: xbuild /t:$1"
    cat xbuild.log "$NINJA_LOG"
    exit 1
  fi
}
expect_ninja() {
  if [ "$(cat "$NINJA_LOG")" != "$1" ]; then
    echo "FAIL: Ninja got"
    cat "$NINJA_LOG"
    echo "expected $1"
    exit 1
  fi
}

# The per-file command builds its object file and nothing more.
run BuildFiles
expect_ninja "[-C][$here/out/.][obj/app.main.o]"
[ -f out/obj/app.main.o ] && [ ! -e out/app ]

run Build
expect_ninja "[-C][$here/out/.][app]"
[ "$(out/app)" = './?.lua;./lua modules/?.lua' ]

run Clean
expect_ninja "[-C][$here/out/.][-tclean][app]"
[ ! -e out/app ] && [ ! -e out/obj/app.main.o ]

# xbuild unescapes item specifications and properties before it splits
# them, unlike MSBuild, and leaves ItemDefinitionGroup out: the lists are
# read with MSBuild's rules instead.
python3 "$(dirname "$0")/read_project.py" out/obj/app.vcxproj
