# The imported file is a dependency of build.ninja like any build file.
set -e
grep -q ' \.\./values\.qbi' out/build.ninja.d
