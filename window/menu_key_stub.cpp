// Stand-in for the menus' part of reading a key until the menu runtime is built: a key name passes
// the mouse handling and the routing to menus and fields unchanged. Weak, so the menu runtime
// replaces it.
#include "window/keyboard.h"

[[gnu::weak]] quax* menu_mouse_key(quax* name) { return name; }
[[gnu::weak]] quax* menu_route_key(quax* name) { return name; }
