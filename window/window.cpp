// Window records and window lists: the current-window globals and the display state.
#include "window/window.h"

window_record* cur_window = nullptr;
int16_t win_row = 0, win_col = 0, win_menu_rows = 0, win_wid = 0, win_len = 0;
int16_t active_job = -1;
saved_background win_startup_screen{};
video_state video{};
