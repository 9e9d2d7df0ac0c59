Old:Start
  Return
