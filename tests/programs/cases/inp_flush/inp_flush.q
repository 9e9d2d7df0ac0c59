| Line:Inp while nearly every memory check flushes memory: a field of one row over a local and a
| field of four rows over a text are typed into and moved about in by key handlers, and each edit
| ends with a key that is not a character. Every handler also makes a few long texts, so that the
| memory a flush frees is taken again in another order and the window it reads back lands
| elsewhere. What the edits left, and what Line:Inp answered, are saved.
inp_flush:start
  New s t r out
  Event:Add("inpmove", "key", 0)
  Win:Add("Flush", 2, 2, 8, 30)
  s = "one"
  r = Line:Inp("s", 1, 1, 1, 20)
  out = Text:Add("local [" + s + "] " + Kbd:Got() + " " + Answer(r))
  t = Text:Add("alpha beta")
  Text:Add("gamma", t)
  Text:Add("delta", t)
  r = Line:Inp("t", 3, 1, 4, 20)
  Text:Add("text " + Kbd:Got() + " " + Answer(r), out)
  File:Save("answers.txt", Text:Top(out))
  File:Save("text.txt", Text:Top(t))
  Quax:Exit(0)

answer r
  If (r)
    Return ("true")
  Return ("null")

litter
  New n
  For (n = 1 Thru 16)
    Quax:Global()->litter = Str:Pad("x", 210 + n * 2)
  Return 1

inpmove:down_arrow_key
  Litter()
  Move:By(1, 0)
  Return 1

inpmove:up_arrow_key
  Litter()
  Move:By(-1, 0)
  Return 1

inpmove:right_arrow_key
  Litter()
  Move:By(0, 1)
  Return 1

inpmove:left_arrow_key
  Litter()
  Move:By(0, -1)
  Return 1
