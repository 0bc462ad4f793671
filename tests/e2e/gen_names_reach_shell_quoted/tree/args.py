import json
import sys

with open(sys.argv[-1], "w") as f:
    json.dump(sys.argv[1:-1], f)
