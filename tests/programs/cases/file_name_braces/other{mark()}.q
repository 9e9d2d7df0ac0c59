other:hello
  Return "hi"
