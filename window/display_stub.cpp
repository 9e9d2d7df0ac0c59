// Stand-in for the window system's display until it is built: nothing is drawn, so there is
// nothing to start or give back. Weak, so the real display replaces it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void win_start_display() {}
[[gnu::weak]] void win_select() {}
[[gnu::weak]] void disp_set_arrow_cursor() {}
[[gnu::weak]] void kbd_flush() {}
[[gnu::weak]] void disp_restore_mode() {}
[[gnu::weak]] void disp_restore_start_screen() {}
