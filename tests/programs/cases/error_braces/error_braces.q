| The box of an error shows the failing line as it stands: braces in it are not evaluated, so
| the Quax:Exit written inside them never runs and the program ends with status 0.
error_braces:start
  NoSuch("{Quax:Exit(5, '', 'expanded')}")
