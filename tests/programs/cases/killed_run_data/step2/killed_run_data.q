| The source changed, so it is read again into the data file. Everything the killed run stored
| is there (status 3 if not); then a third of the objects are deleted, the rest get new cities
| and longer notes, and new ones reuse the freed blocks, and this run too ends inside a key read.
class:person index:name index:city note

killed_run_data:start
  New i p
  If (Count("name") + Count("city") + Notes() != 300)
    Quax:Exit(3, "", "")
  For (i = 1 Thru 100)
    p = Struct:Find("person", "name", "name " + (1000 + i))
    If (i % 3 == 0)
      Quax:Del(p)
    Else
      p->city = "town " + i
      p->note = "a longer note, so that the chain of the text grows by a block or two: " + i + " " + i
      Quax:Write(p)
  For (i = 101 Thru 120)
    Add(i)
  Win:Add("Last", 2, 2, 10, 40)
  Win:Pause(0)
  Quax:Exit(0, "", "not reached")

add i
  New Person:p
  p->name = "name " + (1000 + i)
  p->city = "city " + i
  p->note = "a note of a new person " + i
  Quax:Write(p)

count key
  New t n
  n = 0
  Struct:Next("person", key, t)
  While (t)
    n = n + 1
    Struct:Next("person", key, t)
  Return n

notes
  New i n p
  n = 0
  For (i = 1 Thru 100)
    p = Struct:Find("person", "name", "name " + (1000 + i))
    If (p->name + p->note == "name " + (1000 + i) + "a note that is long enough to be stored as a text of its own, number " + i)
      n = n + 1
  Return n
