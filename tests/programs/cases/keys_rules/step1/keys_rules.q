| Rules and keys put into the index of the data file by hand: a rule of higher priority is found
| first, a key is found by its text without regard to case or by a start of it, and a delete by
| parts removes one matching entry at a time.
keys_rules:start
  New Rule:r Rule:f Rule:k Rule:m out
  r->type = 5
  r->obj = "bird"
  r->att = "flies"
  r->val = "rarely"
  r->prob = 10
  Rule:Add(r)
  r->val = "yes"
  r->prob = 90
  Rule:Add(r)
  f->type = 5
  f->obj = "bird"
  f->att = "flies"
  f->klen = 2
  Rule:Find(f)
  out = "rule " + f->val + " " + f->prob
  Rule:Next(f)
  out = out + ", then " + f->val + " " + f->prob
  Rule:Next(f)
  out = out + ", then found " + Flag(f->fnd)
  k->type = 3
  k->obj = "name"
  k->str = "Smithers"
  k->ptr = 43
  Key:Add(k)
  k->str = "Smith"
  k->ptr = 42
  Key:Add(k)
  k->str = "Jones"
  k->ptr = 7
  Key:Add(k)
  m->type = 3
  m->obj = "name"
  m->str = "SMITH"
  m->klen = 2
  Key:Find(m)
  out = out + "; key " + m->str + " " + m->ptr
  m->str = "sm"
  m->klen = 2
  m->fnd = 0
  Key:Next(m)
  out = out + "; from sm " + m->str
  Key:Next(m)
  out = out + ", " + m->str
  m->klen = 1
  Key:Prev(m)
  out = out + ", back " + m->str
  Key:Prev(m)
  out = out + ", " + m->str
  Key:Prev(m)
  out = out + ", found " + Flag(m->fnd)
  f->obj = "bird"
  f->att = "flies"
  f->val = 0
  f->prob = 0
  f->ptr = 0
  Rule:Del(f)
  out = out + "; del " + Flag(f->fnd)
  Rule:Del(f)
  out = out + " " + Flag(f->fnd)
  Rule:Del(f)
  out = out + " " + Flag(f->fnd)
  Quax:Exit(0, "", out)

flag x
  If (x)
    Return "yes"
  Else
    Return "no"
