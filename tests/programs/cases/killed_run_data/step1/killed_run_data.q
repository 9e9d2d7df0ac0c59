| A run that ends without its normal shutdown (here the key script runs out inside a key read)
| leaves a data file the next run reads whole: 100 indexed objects with texts of their own,
| windows written out to the swap file, and texts made in a loop that flush memory now and then
| under the small budget.
class:person index:name index:city note

killed_run_data:start
  New i k s total
  s = "a text longer than a short value, so that it is kept in the string cache"
  total = 0
  For (i = 1 Thru 100)
    Add(i)
    For (k = 1 Thru 30)
      total = total + Str:Len(s + " " + k + " " + i)
    If (i % 20 == 0)
      Win:Add("Window " + i, i % 9 + 1, i % 11 + 2, 12, 50)
      Quax:Say("text of window " + i)
  Win:Pause(0)
  Quax:Exit(0, "", "not reached")

add i
  New Person:p
  p->name = "name " + (1000 + i)
  p->city = "city " + (i % 37)
  p->note = "a note that is long enough to be stored as a text of its own, number " + i
  Quax:Write(p)
