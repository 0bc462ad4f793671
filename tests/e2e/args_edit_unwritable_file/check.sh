#!/bin/sh
# A new args file that cannot be written is reported as a warning naming the
# file and the cause, and the editor still starts. The build directory is
# made so deep that the args file's path still fits the system's limit of
# 4095 bytes while the temporary file beside it does not.
set -e
cd "$(pwd -P)"
long=$(python3 -c "
import os
fill = 4090 - len(os.getcwd()) - 1 - 19 * 201 - len('/args.qb')
print('/'.join(['d' * 200] * 19) + '/' + 'e' * fill)")
file="$PWD/$long/args.qb"
[ ${#file} -eq 4090 ] || { echo "path of ${#file} bytes"; exit 1; }
export QB_EDITOR='echo EDITOR RAN; :'
"$QB" args "$long" > edit.log 2>&1 || true
expected='WARNING Unable to write file.
I was writing "'"$file"'" (FILE_ERROR_FAILED). The previous file, if any, was kept.'
[ "$(head -n 2 edit.log)" = "$expected" ] || { cat edit.log; exit 1; }
grep -q 'EDITOR RAN' edit.log || { cat edit.log; exit 1; }
