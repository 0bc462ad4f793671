#!/bin/sh
# A missing args file starts from the dot file's arg_file_template; a
# template that does not exist is an error and no editor starts.
set -e
printf 'arg_file_template = "//build/args_template.qb"\n' >> .qb
printf '# From the template.\nlonely = "templated"\n' > build/args_template.qb
export QB_EDITOR=true
"$QB" args fresh > fresh.log || { cat fresh.log; exit 1; }
cmp build/args_template.qb fresh/args.qb
[ "$("$QB" args fresh --list=lonely --short)" = 'lonely = "templated"' ]

rm build/args_template.qb
export QB_EDITOR='echo EDITOR RAN; :'
if "$QB" args other > other.log; then echo "succeeded"; exit 1; fi
expected='ERROR Can'"'"'t load arg_file_template:
  //build/args_template.qb'
[ "$(cat other.log)" = "$expected" ] || { cat other.log; exit 1; }
test ! -e other/args.qb
