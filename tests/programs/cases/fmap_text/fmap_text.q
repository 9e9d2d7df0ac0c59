| Text files without a map: File:Save writes every line with CR LF and cuts what an older,
| longer file held after them; File:Load reads a file into a text; File:Write appends lines and
| File:Read gives them back one by one; without a record length File:Append appends nothing. A
| file read at a level is closed when that level ends; one read at level 0 keeps its place.
| (Expressions run from right to left: one read a line.)
fmap_text:start
  New t r out
  t = Text:Add("alpha")
  Text:Add("beta", t)
  Text:Add("gamma", t)
  File:Save("saved.txt", t)
  t = File:Load("lines.txt")
  out = "lines:" + Text:Len(t) + " first:" + Text:At(t, 1) + " last:" + Text:At(t, 4)
  File:Write("log.txt", 0, "first entry", 0, 0)
  File:Write("log.txt", 0, "second entry", 0, 0)
  File:MoveTo("log.txt", 0, "begin")
  r = File:Read("log.txt", 0, 0, 0)
  out = out + " read:" + r
  r = File:Read("log.txt", 0, 0, 0)
  out = out + "," + r
  r = File:Read("log.txt", 0, 0, 0)
  out = out + "," + r + File:Ok("log.txt")
  r = File:Append("log.txt")
  out = out + " append:" + r + "."
  r = ReadAtLevel()
  out = out + " level:" + r
  r = ReadAtLevel()
  out = out + "," + r
  r = File:Read("other.txt", 0, 0, 0)
  out = out + " kept:" + r
  r = File:Read("other.txt", 0, 0, 0)
  out = out + "," + r
  Quax:Exit(0, "", out)

readatlevel
  Return File:Read("other.txt", 99, 0, 0)
