| Operator chains longer than one qmath call takes: cut where precedence allows, same result.
longchain:start
  New s t a
  a = 3
  t = "t"
  s = t + " " + t + " " + To:Ascii("A") + " " + (7 / 2) + " " + (2 + 3 * 4) + " " + (2 + 3) * 4
  s = s + "|" + 1 + 2 * 3 * 4 * 5 * 6 * 7 * 8 * 9 * 10 * 11 * 12 * 2 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + a * a
  s = s + "|" + (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19 + 20 + 21 + 22 == 253 && a < 4 && a > 2 && 1 + 1 == 2 && a * 2 == 6 && 2 == 2 && 3 == 3 && 4 == 4)
  Quax:Exit(0, "", s)
