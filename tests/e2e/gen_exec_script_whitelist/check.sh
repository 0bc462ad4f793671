# The template's call from the whitelisted file ran before the refusal.
set -e
printf 'allowed\n42\n' > expected.txt
cmp expected.txt out/gen/default.txt
