#!/bin/sh
# The Ninja scripts of the project, generated with hostile values in the
# environment and the switches, parse with sh -n and, run, hand Ninja those
# values unchanged without running any of them (check_scripts.py).
exec python3 "$(dirname "$0")/check_scripts.py"
