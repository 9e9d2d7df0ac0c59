| Keys read one by one with Kbd:Get until Esc: their names, then the name of the last one as
| Kbd:Got keeps it.
kbd_get:start
  New out k
  Win:Add("Keys", 3, 5, 4, 30)
  out = ""
  k = Kbd:Get()
  While (k != "esc_key")
    out = out + k + " "
    k = Kbd:Get()
  Quax:Exit(0, "", out + "/ " + Kbd:Got())
