| Read again after the second killed run: 67 changed objects and 20 new ones, by both keys.
class:person index:name index:city note

killed_run_data:start
  New t i p n towns
  n = 0
  Struct:Next("person", "city", t)
  While (t)
    n = n + 1
    Struct:Next("person", "city", t)
  towns = 0
  For (i = 1 Thru 100)
    p = Struct:Find("person", "name", "name " + (1000 + i))
    If (i % 3 == 0 && i <= 100)
      If (p->name == "name " + (1000 + i))
        towns = towns + 1000
    Else
      If (p->city == "town " + i)
        If (p->note == "a longer note, so that the chain of the text grows by a block or two: " + i + " " + i)
          towns = towns + 1
  Quax:Exit(0, "", "by city " + n + ", changed " + towns + ", by name " + Count())

count
  New t n
  n = 0
  Struct:Next("person", "name", t)
  While (t)
    n = n + 1
    Struct:Next("person", "name", t)
  Return n
