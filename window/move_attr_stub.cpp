// Stand-in for the window built-ins' cursor move and attribute setting until they land: the
// cursor goes to the 1-based row and column (negative ones count from the bottom and right), and
// the attribute letter selects its colour slot. Weak, so the real helpers replace it when linked.
#include "window/window.h"
#include "window/wtext.h"

[[gnu::weak]] void win_move_to(int16_t row, int16_t col) {
    if (!cur_window) return;
    if (row) win_goto_row(static_cast<int16_t>(row < 0 ? cur_window->len + row : row - 1), false);
    if (col) win_goto_col(static_cast<int16_t>(col < 0 ? cur_window->wid + col : col - 1));
}
[[gnu::weak]] uint8_t win_set_attribute(const char* text) {
    if (!cur_window) return 0;
    switch (text ? *text | 0x20 : '1') {
    case '2': case 'l': cur_window->colour_slot = 1; break;
    case '3': cur_window->colour_slot = 2; break;
    case '4': cur_window->colour_slot = 3; break;
    case '5': case 'h': cur_window->colour_slot = 4; break;
    case 'b': cur_window->colour_slot = 6; break;
    default: cur_window->colour_slot = 0; break;
    }
    return cur_window->colour_slot;
}
