| Locals and parameters of several letters are read as variables, and shadow a method of the same
| name.
locals:start
  New total count
  total = Twice("ab")
  count = 3
  Quax:Exit(count, "", total + "/" + count)

twice word
  New result
  result = word + word
  Return result

count
  Return "the method, not the local"
