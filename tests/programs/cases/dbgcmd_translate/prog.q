prog:start
  Return "hi"
