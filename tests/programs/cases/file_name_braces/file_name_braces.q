| A source file whose name holds braces is read with its name shown as it stands: the braces are
| no expression, so the method they name does not run.
file_name_braces:start
  New g
  g = Quax:Global()
  g->seen = "no"
  Class:Read("other{Mark()}.q")
  Quax:Exit(0, "", "mark ran: " + g->seen + ", other: " + Other:Hello())

mark
  Quax:Global()->seen = "yes"
  Return ""
