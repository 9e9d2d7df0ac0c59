// Stand-in for what the window procedure's commands need of native field controls until they are
// built: no control is found. Weak, so the real one replaces it.
#include "window/win/wndproc.h"

[[gnu::weak]] void fld_wm_command(gui_handle) {}
