// Stand-in for the display layer until it is built: nothing is drawn, and the screen is the grid
// of 25 rows by 80 columns that every display offers at least. Weak, so the real display
// replaces it when linked.
#include "core/entry_seams.h"
#include "window/display.h"

[[gnu::weak]] void disp_set_arrow_cursor() {}
[[gnu::weak]] void kbd_flush() {}
[[gnu::weak]] void disp_restore_mode() {}
[[gnu::weak]] void disp_restore_start_screen() {}

// The display layer's operations (window/display.h).
[[gnu::weak]] void disp_init() {
    if (video.screen_rows <= 0) video.screen_rows = 25;
    if (video.screen_cols <= 0) video.screen_cols = 80;
}
[[gnu::weak]] void disp_set_mode(uint8_t) {}
[[gnu::weak]] void disp_clear_screen() {}
[[gnu::weak]] void disp_fill_cells(int16_t, int16_t, uint8_t, int16_t, uint8_t, window_record*) {}
[[gnu::weak]] void disp_draw_cells(int16_t, int16_t, int16_t, const uint8_t*, const uint8_t*,
                                   window_record*) {}
[[gnu::weak]] uint8_t disp_slot_attribute(uint8_t, uint8_t) { return 0x07; }
[[gnu::weak]] bool disp_set_cursor(int16_t, int16_t) { return false; }
[[gnu::weak]] bool disp_show_cursor(bool) { return false; }
[[gnu::weak]] const char* disp_set_cursor_shape(const char*) { return "o"; }
[[gnu::weak]] void win_scroll(int16_t) {}
[[gnu::weak]] void disp_open_window() {}
[[gnu::weak]] void disp_new_window() {}
[[gnu::weak]] void disp_close_window(window_record*) {}
[[gnu::weak]] void disp_save_background() {}
[[gnu::weak]] void disp_restore_background() {}
[[gnu::weak]] void disp_save_screen(saved_background*) {}
[[gnu::weak]] void disp_activate_window(saved_background*) {}
[[gnu::weak]] void disp_busy(bool) {}
[[gnu::weak]] bool disp_delay(int32_t) { return false; }
[[gnu::weak]] const char* disp_box_chars() { return "           "; }
[[gnu::weak]] bool win_cursor_screen_pos(int16_t* col, int16_t* row) {
    if (!cur_window) return true;
    *row = static_cast<int16_t>(cur_window->row + cur_window->currow + cur_window->menu_rows);
    *col = static_cast<int16_t>(cur_window->col + cur_window->curcol);
    return false;
}
[[gnu::weak]] void win_scroll_region(int16_t, int16_t, int16_t, int16_t, int16_t) {}
