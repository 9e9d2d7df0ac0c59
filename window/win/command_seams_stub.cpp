// Stand-in for what the window procedure's commands need of native field controls and the input
// editor until they are built: no control is found and there is no input to finish. Weak, so the
// real ones replace them.
#include "window/win/wndproc.h"

[[gnu::weak]] void fld_wm_command(gui_handle) {}
[[gnu::weak]] quax* inp_finish() { return nullptr; }
