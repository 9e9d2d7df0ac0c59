| dBase III headers that lie: one whose header length is shorter than its own 32 bytes, one whose
| records have no length. Both are refused with error 222, and neither file is written to.
fmap_dbase_header:start
  New r
  File:Map("smallhdr.dbf", 0, "dbase", "")
    name dname:NAME dtype:C len:5
  File:Map("zerorec.dbf", 0, "dbase", "")
    name dname:NAME dtype:C len:5
  r = "append " + AppendTo("smallhdr.dbf") + " read " + ReadFrom("zerorec.dbf")
  Quax:Exit(0, "", r + " append " + AppendTo("zerorec.dbf") + ".")

appendto f
  File:Append(f)
  Return "not reached: the error stops this method"

readfrom f
  File:Read(f, 0, 0, 1)
  Return "not reached: the error stops this method"
