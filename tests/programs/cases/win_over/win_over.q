| A window opened over another, a pick list over both and a box of the program's own over them
| all: each is a window of its own, shown with its text, and the rows that nothing wrote in the
| colour of its buffers.
win_over:start
  New a r
  Win:Add("Under", 2, 2, 6, 30)
  Quax:Say("under")
  Win:Add("Over", 4, 6, 3, 20)
  Quax:Say("over")
  Kbd:Get()
  a = Arr:Dir("*.zzz")
  a[1] = "Apple"
  a[2] = "Banana"
  a[3] = "Cherry"
  r = Arr:Pick(a, "", "Fruit", 5, 10, 0, 1)
  Win:Add("Note", 7, 12, 0, 0)
    Button:"&Ok", Row:1 Col:8 Action:"Return (Null)"
  Win:Del()
  File:Save("result.txt", r)
  Quax:Exit(0)
