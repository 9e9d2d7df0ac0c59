| A file that cannot be opened is error 128, which stops the method that read it; a map of a
| type outside dlm, sdf, fixed and dbase is error 10312, which ends the program.
fmap_errors:start
  New r
  r = ReadMissing()
  File:Save("after.txt", "the caller goes on with " + r + "null")
  File:Map("x.txt", 0, "csv", "")
    a len:2
  File:Save("never.txt", "not reached: the error is fatal")
  Quax:Exit(3, "", "not reached")

readmissing
  New r
  r = File:Read("missing.txt", 0, 0, 0)
  Return "not reached"
