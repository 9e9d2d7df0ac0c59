| A file of many pages: File:Load keeps every line (empty ones too) and File:Save writes the text
| back byte for byte.
fmap_load_save:start
  New t
  t = File:Load("big.txt")
  File:Save("copy.txt", t)
  Quax:Exit(0, "", "len:" + Text:Len(t) + " 199:" + Text:At(t, 199) + " 200:" + Text:At(t, 200) + " last:" + Text:At(t, Text:Len(t) + 1))
