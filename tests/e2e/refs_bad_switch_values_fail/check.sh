set -e
if "$QB" refs out //lib:base --all --type=test > /dev/null; then exit 1; fi
if "$QB" refs out //lib:base --as=path > /dev/null; then exit 1; fi
