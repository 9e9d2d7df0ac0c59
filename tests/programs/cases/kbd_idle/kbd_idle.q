| The member "idle" of a window's structure runs once in a key wait, a little after the wait
| began; here it puts the key that ends the wait.
kbd_idle:start
  New kbdwin:w out k
  w->title = "Idle"
  w->key = "x"
  w->idle = "Kbd:Put(w->key)"
  Win:Add(w, 3, 5, 4, 30)
  k = Kbd:Get()
  Quax:Exit(0, "", "idle gave " + k)

class:kbdwin title idle key
