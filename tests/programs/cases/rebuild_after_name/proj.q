proj:start
  Return 1
