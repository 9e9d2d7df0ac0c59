// Stand-in for the native menu bars of the menu runtime until it is built: no window has one.
// Weak, so the menu runtime replaces it when linked.
#include "window/win/display.h"

[[gnu::weak]] gui_handle menu_native_bar(const window_record*) { return 0; }
