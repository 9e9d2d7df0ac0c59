// Stand-in for the window system's display until it is built: nothing is drawn, so there is
// nothing to start or give back. Weak, so the real display replaces it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void win_start_display() {}
[[gnu::weak]] void win_select() {}
[[gnu::weak]] void disp_set_arrow_cursor() {}
[[gnu::weak]] void kbd_flush() {}
[[gnu::weak]] void disp_restore_mode() {}
[[gnu::weak]] void disp_restore_start_screen() {}

// The display layer's operations (window/display.h): nothing is drawn.
#include "window/display.h"

[[gnu::weak]] void disp_init() {}
[[gnu::weak]] void disp_set_mode(uint8_t) {}
[[gnu::weak]] void disp_fill_cells(int16_t, int16_t, uint8_t, int16_t, uint8_t, window_record*) {}
[[gnu::weak]] void disp_draw_cells(int16_t, int16_t, int16_t, const uint8_t*, const uint8_t*,
                                   window_record*) {}
[[gnu::weak]] uint8_t disp_slot_attribute(uint8_t, uint8_t) { return 0x07; }
[[gnu::weak]] bool disp_set_cursor(int16_t, int16_t) { return false; }
[[gnu::weak]] bool disp_show_cursor(bool) { return false; }
[[gnu::weak]] const char* disp_set_cursor_shape(const char*) { return "o"; }
[[gnu::weak]] void win_scroll(int16_t) {}
[[gnu::weak]] void disp_open_window() {}
[[gnu::weak]] void disp_save_background() {}
[[gnu::weak]] void disp_restore_background() {}
[[gnu::weak]] void disp_save_screen(saved_background*) {}
[[gnu::weak]] void disp_activate_window(saved_background*) {}
[[gnu::weak]] void disp_busy(bool) {}
[[gnu::weak]] const char* disp_box_chars() { return "           "; }
[[gnu::weak]] bool win_cursor_screen_pos(int16_t* col, int16_t* row) {
    if (!cur_window) return true;
    *row = static_cast<int16_t>(cur_window->row + cur_window->currow + cur_window->menu_rows);
    *col = static_cast<int16_t>(cur_window->col + cur_window->curcol);
    return false;
}
[[gnu::weak]] void win_scroll_region(int16_t, int16_t, int16_t, int16_t, int16_t) {}
