// Stand-in for what the window procedure's commands need of native menus, native field controls
// and the input editor until they are built: no menu command or control is found, no bar has hot
// letters, and there is no input to finish. Weak, so the real ones replace them.
#include "window/win/wndproc.h"

[[gnu::weak]] bool menu_wm_command(int16_t) { return false; }
[[gnu::weak]] void fld_wm_command(gui_handle) {}
[[gnu::weak]] bool menu_is_bar_hot_letter(uint8_t) { return false; }
[[gnu::weak]] quax* inp_finish() { return nullptr; }
