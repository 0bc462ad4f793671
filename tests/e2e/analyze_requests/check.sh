# Each request of requests.txt (or of the file given), read from standard
# input, must be answered on standard output with exit code 0 and the JSON
# that follows it.
set -e
cases="${1:-$(dirname "$0")/requests.txt}"
grep -v '^#' "$cases" | while IFS= read -r request && IFS= read -r want; do
  got=$(printf '%s' "$request" | "$QB" analyze out - -) || {
    echo "exit code $? for $request"; exit 1; }
  if ! jq -e --argjson want "$want" '. == $want' > /dev/null <<END
$got
END
  then
    printf 'request: %s\nexpected: %s\nactual: %s\n' "$request" "$want" "$got"
    exit 1
  fi
done
