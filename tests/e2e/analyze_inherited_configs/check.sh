# The requests of requests.txt, checked as analyze_requests checks its own.
here="$(dirname "$0")"
exec sh "$here/../analyze_requests/check.sh" "$here/requests.txt"
