// Stand-in for the window system's start of the display and the keyboard buffer until they are
// built: nothing to start, no window to select, no keys to drop. Weak, so the real ones replace
// it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void win_start_display() {}
[[gnu::weak]] void win_select() {}
[[gnu::weak]] void kbd_flush() {}
