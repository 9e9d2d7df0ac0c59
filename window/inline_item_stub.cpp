// Stand-in for the inline items of window texts until they land: no {expression} is an item, so
// every one is evaluated. Weak, so the real dispatcher replaces it when linked.
#include "window/magic.h"

[[gnu::weak]] bool win_inline_item(bool, magic_writer, const char*) { return false; }
