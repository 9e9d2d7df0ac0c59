| Blocks under calls that read them: a window's items, on an assignment and on a Return line, and a
| method's text parameter on a Return line.
winblock:start
  New r
  Kbd:Put("Enter_Key")
  r = Win:Add("Choose")
    Button:"&Yes" Row:1 Col:2 Wid:8 Action:"Return ('yes')"
    Button:"&No" Row:1 Col:12 Wid:8 Action:"Return ('no')"
  Win:Del
  Kbd:Put("Enter_Key")
  r = r + " " + Winblock:Ask()
  Win:Del
  Quax:Exit(0, "", "got " + r + " " + Winblock:Count("n"))

winblock:ask
  Return Win:Add("Ask")
    Button:"&Ok" Row:1 Col:2 Wid:8 Action:"Return ('ok')"

winblock:count name
  New n
  n = name + ":"
  Return Winblock:Words(n)
    one two
    three

winblock:words head body
  Return head + Word:At(body, 2)
