// Stand-in for writing menus out until the menu module does it: every menu stays in memory, and
// so does the window that holds it. Weak, so the menu module replaces it when linked.
#include "window/menu.h"

[[gnu::weak]] int32_t menu_swap_out(menu_record*) { return 0; }
[[gnu::weak]] menu_record* menu_swap_in(int32_t) { return nullptr; }
