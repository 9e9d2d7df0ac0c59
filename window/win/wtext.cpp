// The quaxwin form of the text engine's region repaint: a rectangle of any window drawn again
// from its cell buffers. (quaxdos has its own form beside its screen driver.)
#include <algorithm>
#include "core/util.h"
#include "window/display.h"
#include "window/win/display.h"
#include "window/window.h"
#include "window/wtext.h"

bool mse_hide(int16_t top, int16_t left, int16_t rows, int16_t cols);
void mse_show(bool hidden);

void win_repaint_region(int16_t row, int16_t col, int16_t rows, int16_t cols, window_record* w) {
    if (!w || !w->chars || !w->attrs || w->len <= 0 || w->wid <= 0) return;
    row = util_clamp(row, 0, w->len);
    col = util_clamp(col, 0, w->wid);
    rows = std::min<int16_t>(rows, static_cast<int16_t>(w->len - row));
    cols = std::min<int16_t>(cols, static_cast<int16_t>(w->wid - col));
    if (rows <= 0 || cols <= 0) return;
    if (paint_suppressed) return;  // the display lets the platform repaint a scrolled window
    w->last_colour = -1;
    bool hidden = mse_hide(static_cast<int16_t>(w->row + w->menu_rows), w->col, w->len, w->wid);
    for (int16_t r = 0; r < rows; r++) {
        uint32_t at = static_cast<uint32_t>(row + r) * static_cast<uint32_t>(w->wid) +
                      static_cast<uint32_t>(col);
        disp_draw_cells(static_cast<int16_t>(w->row + row + r + w->menu_rows),
                        static_cast<int16_t>(w->col + col), cols, w->attrs + at, w->chars + at, w);
    }
    mse_show(hidden);
}
