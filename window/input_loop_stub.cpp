// Stand-in for the window input loop until it lands: a menu box of the window runs first, as the
// loop begins; without field items to run, the loop then ends. Weak, so the real loop replaces it
// when linked.
#include "window/field.h"
#include "window/menu.h"

[[gnu::weak]] void fld_run() { menu_run_current(); }
