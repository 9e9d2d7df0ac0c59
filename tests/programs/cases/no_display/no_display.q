| A display that cannot be opened ends quaxwin at once, saying which.
no_display:start
  Quax:Exit(0, "", "never here")
