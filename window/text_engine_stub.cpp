// Stand-in for the window text engine until it lands: nothing is written into a window's cells
// and nothing is repainted. Weak, so the real engine replaces it when linked.
#include "window/wtext.h"

[[gnu::weak]] void win_goto_row(int16_t, bool) {}
[[gnu::weak]] void win_goto_col(int16_t) {}
[[gnu::weak]] void win_write_text(const char*) {}
[[gnu::weak]] void win_put_text(const char*) {}
[[gnu::weak]] void win_put_marked(const char*) {}
[[gnu::weak]] void win_new_line(bool) {}
[[gnu::weak]] void win_repaint_line() {}
[[gnu::weak]] void win_repaint(window_record*) {}
[[gnu::weak]] void win_repaint_region(int16_t, int16_t, int16_t, int16_t, window_record*) {}
[[gnu::weak]] void win_draw_message(int, const char*, window_record*) {}
[[gnu::weak]] uint8_t win_read_cell(char) { return ' '; }
[[gnu::weak]] void win_shift_chars(int16_t) {}
[[gnu::weak]] extern const char win_continue_marker[] = "goat";
