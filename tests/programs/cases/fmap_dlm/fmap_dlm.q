| Delimited files: a line of quoted and unquoted fields read into members, the system's own
| records (every field quoted) written and read back whole, and fields cut to their lengths.
class:rec a b c

fmap_dlm:start
  New rec:p r out
  File:Map("foreign.csv", 0, "dlm", "rec")
    a
    b
    c len:3
  r = File:Read("foreign.csv", 0, 0, 0)
  out = r->a + "|" + r->b + "|" + r->c
  r = File:Read("foreign.csv", 0, 0, 0)
  out = out + " " + r->a + "|" + r->b + "|" + r->c
  r = File:Read("foreign.csv", 0, 0, 0)
  out = out + " " + r->a + "|" + r->b + "|" + r->c
  File:Map("own.csv", 0, "DLM", "rec")
    a len:4
    b
    c
  p->a = "toolong"
  p->b = " padded "
  p->c = "last"
  File:Write("own.csv", 0, p, 0, 0)
  File:MoveTo("own.csv", 0, "b")
  r = File:Read("own.csv", 0, 0, 0)
  out = out + " " + r->a + "|" + r->b + "|" + r->c
  Quax:Exit(5, "", out)
