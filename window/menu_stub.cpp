// Stand-in for menus and the definition parser until they land: a window text holds no
// definition lines (parsing stops at its first line), no window has a menu to fit or free.
// Weak, so the menu module replaces it when linked.
#include "window/menu.h"

[[gnu::weak]] quax* menu_parse_block(quax* line) { return line; }
[[gnu::weak]] void menu_fit_size(int16_t*, int16_t* bar_rows, int16_t*) {
    if (bar_rows) *bar_rows = 0;
}
[[gnu::weak]] void menu_release(menu_record*) {}
[[gnu::weak]] void menu_window_item(quax*, quax*) {}
