// Listed in the project only.
