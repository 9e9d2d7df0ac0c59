| Switch with several Case lines sharing a block, an Else, nested switches and recursion.
cases:start
  New i s
  s = ""
  For (i = 0 Thru 7)
    s = s + Cases:Kind(i) + " "
  s = s + Fact(6) + " " + Fib(12) + " " + Cases:Hanoi(4, "a", "b", "c")
  s = s + " " + Word("two") + Word("TWO") + Word("six")
  Quax:Exit(1, "", s)

cases:kind n
  Switch n
    Case 0
      Return "zero"
    Case 1
    Case 2
    Case 3
      Switch n % 2
        Case 1
          Return "odd"
        Else
          Return "even"
    Case 5
      Return "five"
    Else
      If n > 5
        Return "big"
      Return "four"

fact n
  If n <= 1
    Return 1
  Return n * Fact(n - 1)

fib n
  If n < 2
    Return n
  Return Fib(n - 1) + Fib(n - 2)

cases:hanoi n from dest via
  If n = 0
    Return 0
  Return Cases:Hanoi(n - 1, from, via, dest) + 1 + Cases:Hanoi(n - 1, via, dest, from)

word w
  Switch w
    Case "one"
      Return 1
    Case "two"
      Return 2
  Return "?"
