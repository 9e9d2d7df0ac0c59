old:start
  Return "kept"
