hello:Start
  Return
