reread:start
  Quax:Exit(1, "", "first source")
