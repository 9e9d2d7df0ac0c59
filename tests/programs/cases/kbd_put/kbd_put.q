| Keys put into the keyboard buffer come out in order: the characters of a text one by one, a
| key name as its one key, an unknown name as nothing; Kbd:Hit sees a waiting key and Kbd:Bye
| drops them all.
kbd_put:start
  New out k
  Win:Add("Put", 3, 5, 4, 30)
  out = "hit " + Kbd:Hit()
  Kbd:Put("aB")
  Kbd:Put("no_such_key")
  Kbd:Put("alt_y_key")
  Kbd:Put("Esc_key")
  out = out + " " + Kbd:Hit() + ":"
  k = Kbd:Get()
  While (k != "esc_key")
    out = out + " " + k
    k = Kbd:Get()
  Kbd:Put("xyz")
  Kbd:Bye()
  out = out + " bye " + Kbd:Hit()
  Quax:Exit(0, "", out)
