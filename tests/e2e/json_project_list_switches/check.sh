#!/bin/sh
# gen was given a list switch of ls, refs and desc: project.json still
# lists each target's deps, as labels.
set -e
jq -e '.targets["//:app"].deps == [ "//lib:odd" ]
       and .targets["//lib:odd"].deps == []' out/project.json > /dev/null
