# Twelve files include the failing one and run side by side; whichever asks
# for it first, the error names the same includer every time.
set -e
first=$("$QB" gen out --threads=8 || true)
i=0
while [ $i -lt 40 ]; do
  rm -rf out
  now=$("$QB" gen out --threads=8 || true)
  if [ "$now" != "$first" ]; then
    echo "run $i printed:"; echo "$now"; echo "instead of:"; echo "$first"
    exit 1
  fi
  i=$((i + 1))
done
