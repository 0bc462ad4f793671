# Prints a build-language list; run by the interpreter, not as a program.
echo "[\"$1\", 42]"
