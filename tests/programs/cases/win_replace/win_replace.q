| Win:Repl from a key handler while Line:Inp edits a text: with the flag g every match from the
| top is asked about ("Replace?"): y replaces it, n passes it over, and a replacement that holds
| the search string is not searched again. Win:Srch then finds the second match without regard to
| case, from the top. (A search drops the keys typed before it: the script waits between them.)
win_replace:start
  New s t
  Event:Add("rkeys", "key", 0)
  Win:Add("Replace", 3, 5, 6, 30)
  t = Text:Add("a cat and a cat")
  Text:Add("no dog here", t)
  Text:Add("cat", t)
  Win:Ptr->Notes = t
  Line:Inp("Win:Ptr->Notes", 1, 1, 4, 30)
  t = Win:Ptr->Notes
  s = Text:Top(t) + "/" + Text:At(t, 2) + "/" + Text:At(t, 3) + "/" + Win:Ptr->currow + "," + Win:Ptr->curcol
  Quax:Exit(0, "", s)

rkeys:f5_key
  Win:Repl("cat", "cat dog", "g")
  Return 1

rkeys:f6_key
  Move:To(1, 1)
  Win:Srch("DOG", "2u")
  Return 1
