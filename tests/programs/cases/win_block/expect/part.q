line
second
