| The keys of the last run are in the data file; Key:Del takes the lowest that matches, one a call.
keys_rules:start
  New Rule:m out
  m->type = 3
  m->obj = "name"
  m->klen = 1
  Key:Find(m)
  out = "first " + m->str + " " + m->ptr
  m->str = "smi"
  m->ptr = 0
  Key:Del(m)
  out = out + "; deleted " + m->str
  m->str = ""
  m->fnd = 0
  Key:Next(m)
  While (m->fnd)
    out = out + "; left " + m->str
    Key:Next(m)
  Quax:Exit(0, "", out)
