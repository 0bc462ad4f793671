import sys
with open(sys.argv[1], "w") as f:
    f.write('#include "parts.h"\nconst char* Made() { return "made"; }\n')
