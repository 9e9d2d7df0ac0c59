| A program translates itself from its own data file: the C file and its module definition.
translate_self:start
  Class:Translate(Null, "q")
  Quax:Exit(0, "", "done")
