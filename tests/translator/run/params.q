| Methods with no to five parameters, called with and without a class, texts and structures returned.
params:start
  New s r
  s = Params:None() + Params:One(1) + Params:One(2) + Two(3, 4) + Three(1, 2, 3)
  s = s + " " + Four("a", "b", "c", "d") + " " + Params:Five(1, 2, 3, 4, 5)
  s = s + " " + Two("x") + "." + Three()
  r = Pair("left", "right")
  s = s + " " + r->a + "-" + r->b + " " + Pair(1, 2)->b
  s = s + " " + Quote() + " " + (Pair(3, 4))->a + Pair(Pair(5, 6)->b, 7)->a + Str:Len(Pair("ab", 8)->a)
  Mem:Ptr->seen = "m"
  s = s + " " + Mem:Ptr->seen + Str:Len(Mem:Ptr->seen)
  Quax:Exit(2, "", s)

params:none
  Return "n"

params:one a
  Return a * 10

two a b
  Return a + ":" + b

three a b c
  Return a + b + c

four a b c d
  Return d + c + b + a

params:five a b c d e
  New t
  t = a * b - c + d * e
  Return t

pair x y
  New r
  r->a = x
  r->b = y
  Return r

quote
  Return 'say "hi" {curly} back\slash' + "'single'"
