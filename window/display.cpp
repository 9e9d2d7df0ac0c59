// The half of the display layer that both programs share: colour slots, strings of cells, where
// the cursor lies on the screen, the buffer half of scrolling, waiting and the clock, the memory
// status line, the cursor shape letters. The screen half of each lives with its form
// (window/win/display.cpp, dos/screen.cpp) behind the hooks of window/display.h.
#include "window/display.h"

#include <cstdio>
#include <cstring>
#include "core/entry_seams.h"
#include "core/fileio.h"
#include "core/flush_seams.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/util.h"
#include "platform/os/clock.h"
#include "window/input.h"
#include "window/wtext.h"

uint8_t busy_shown = 0;
uint8_t memory_line_guard = 0;
int16_t memory_line_last = 0;

// ---- Colour slots ---------------------------------------------------------------------------

uint8_t disp_slot_attribute(uint8_t type_index, uint8_t slot) {
    if (!ini_schemes || ini_scheme_count <= 0) return 0x07;
    if (type_index >= ini_scheme_count) type_index = 0;
    if (slot >= SLOT_COUNT) slot = SLOT_NORMAL;
    uint8_t a = ini_schemes[type_index].attributes[slot];
    if (slot == SLOT_SHADOW) return a;
    if (video.logical_mode == 7) {
        // A monochrome screen knows normal, bright and inverse only.
        const uint8_t background = a >> 4;
        if (a == 0x7F) a = 0x07;
        else if (background == 0 || background == 7) a = (a & 0x08) ? 0x0E : 0x07;
        else a = 0x70;
    }
    if (video.display_kind == 't') a &= 0x7F;  // no blinking on a text screen
    return a;
}

// ---- Cells and the cursor -------------------------------------------------------------------

int16_t disp_write_string(int16_t row, int16_t col, uint8_t attr, const char* text) {
    if (!text) return 0;
    int16_t n = 0;
    for (; text[n]; n++)
        disp_fill_cells(row, static_cast<int16_t>(col + n), static_cast<uint8_t>(text[n]), 1, attr,
                        cur_window);
    return n;
}

bool win_cursor_screen_pos(int16_t* col, int16_t* row) {
    const window_record* w = cur_window;
    if (!w) {
        *col = *row = 0;
        return true;
    }
    *row = static_cast<int16_t>(w->row + w->currow + w->menu_rows);
    *col = static_cast<int16_t>(w->col + w->curcol);
    return *row < 0 || *row >= video.screen_rows || *col < 0 || *col >= video.screen_cols;
}

bool disp_cursor_cell(int16_t* row, int16_t* col) {
    if (*row < 0) *row = static_cast<int16_t>(*row + video.screen_rows);
    if (*col < 0) *col = static_cast<int16_t>(*col + video.screen_cols);
    return *row >= 0 && *row < video.screen_rows && *col >= 0 && *col < video.screen_cols;
}

const char* disp_shape_of(const char* shape) {
    const char c = shape ? static_cast<char>(shape[0] | 0x20) : 0;
    return c == 'b' ? "b" : c == 'l' ? "l" : "o";
}

const char* disp_set_cursor_shape(const char* shape) {
    window_record* w = cur_window;
    if (!w) return "o";
    if (!w->cursor_shape) w->cursor_shape = "o";
    const char* previous = disp_shape_of(w->cursor_shape);
    const char* next = disp_shape_of(shape);
    w->cursor_shape = next;
    if (next != previous) disp_cursor_shape_changed();
    return previous;
}

// ---- Scrolling ------------------------------------------------------------------------------

void win_scroll(int16_t n) {
    window_record* w = cur_window;
    if (!w) return;
    if (const input_record* in = w->input; in && !(w->flags & WIN_INPUT_RELEASED))
        win_scroll_region(n, in->inprow, in->inpcol, in->inpwid, in->inplen);
    else
        win_scroll_region(n, 0, 0, w->wid, w->len);
}

// Moves or blanks `cols` cells of each row of the rectangle in both buffers; rows are `wid` cells
// apart. n > 0 moves the rows up, n < 0 down; |n| at least the rows (or 0) blanks them all.
static void win_scroll_buffers(window_record* w, int16_t n, int16_t row, int16_t col,
                               int16_t cols, int16_t rows) {
    if (!w->chars || !w->attrs) return;
    const uint8_t blank = disp_slot_attribute(w->type_index, SLOT_NORMAL);
    auto at = [&](int r) { return static_cast<size_t>(row + r) * w->wid + col; };
    auto blank_row = [&](int r) {
        std::memset(w->chars + at(r), ' ', cols);
        std::memset(w->attrs + at(r), blank, cols);
    };
    auto copy_row = [&](int to, int from) {
        std::memmove(w->chars + at(to), w->chars + at(from), cols);
        std::memmove(w->attrs + at(to), w->attrs + at(from), cols);
    };
    const int m = n < 0 ? -n : n;
    if (n == 0 || m >= rows) {
        for (int r = 0; r < rows; r++) blank_row(r);
    } else if (n > 0) {
        for (int r = 0; r < rows - m; r++) copy_row(r, r + m);
        for (int r = rows - m; r < rows; r++) blank_row(r);
    } else {
        for (int r = rows - 1; r >= m; r--) copy_row(r, r - m);
        for (int r = 0; r < m; r++) blank_row(r);
    }
}

void win_scroll_region(int16_t n, int16_t row, int16_t col, int16_t cols, int16_t rows) {
    window_record* w = cur_window;
    if (!w) return;
    // A rectangle reaching past the text area is cut to it: the buffers hold nothing beyond.
    if (row < 0) rows = static_cast<int16_t>(rows + row), row = 0;
    if (col < 0) cols = static_cast<int16_t>(cols + col), col = 0;
    if (rows > w->len - row) rows = static_cast<int16_t>(w->len - row);
    if (cols > w->wid - col) cols = static_cast<int16_t>(w->wid - col);
    if (rows < 0) rows = 0;
    if (cols < 0) cols = 0;
    if (mem_status_on) {
        // The status line scrolls with the text; it is drawn afresh afterwards.
        win_draw_message(0, nullptr, w);
        memory_line_last = 0;
    }
    disp_scroll_screen(&n, row, col, cols, rows);
    if (n == 0) {
        w->currow = 0;
    } else {
        const int16_t current = static_cast<int16_t>(w->currow - n);
        if (const input_record* in = w->input)
            w->currow = util_clamp(current, in->inprow, static_cast<int16_t>(in->inprow + w->len - 1));
        else
            w->currow = util_clamp(current, 0, static_cast<int16_t>(w->len - 1));
    }
    if (rows > 0 && cols > 0) win_scroll_buffers(w, n, row, col, cols, rows);
    if (!(ini_flags & INI_SCROLL)) win_repaint(w);
}

// ---- Waiting and the clock ------------------------------------------------------------------

int32_t disp_read_clock() { return os_clock_hundredths(); }

// One hundredth a pass: a key is seen at once, and the processor is not kept busy meanwhile.
// Files are committed when the wait begins, not on every pass: nothing is written while the
// program waits, and a commit every hundredth would keep the disk busy for the whole wait.
static bool disp_wait_pass(bool poll, bool* commit) {
    if (poll && kbd_poll()) return true;
    if (*commit && state_has(startup_complete)) fio_commit_all();
    *commit = false;
    os_clock_wait(1);
    return false;
}

bool disp_delay(int32_t n) {
    if (n == 1) return false;
    bool commit = n == 0 || n - 1 >= 10;
    if (n == 0) {
        for (;;) {
            if (disp_wait_pass(true, &commit)) return true;
            if (disp_delay_pass()) return false;
        }
    }
    const int32_t m = n - 1;
    const int32_t end = disp_read_clock() + m;
    const bool poll = m >= 50;
    // Past midnight the remaining time grows beyond m, which ends the wait.
    for (int32_t remaining = 1; remaining > 0 && remaining <= m;) {
        if (poll || commit) {
            if (disp_wait_pass(poll, &commit)) return true;
        } else if (const int32_t left = end - disp_read_clock(); left > 0 && left <= m) {
            os_clock_wait(left);
        }
        remaining = end - disp_read_clock();
        if (disp_delay_pass()) return false;
    }
    return false;
}

// ---- The memory status line -----------------------------------------------------------------

static const char* disp_current_file_name() {
    const int16_t number = job_file_number();
    for (const extent* e = rec_extents; e; e = e->next)
        if (number != 0 && e->number == number) return e->name;
    return "";
}

void win_show_memory_status() {
    window_record* w = cur_window;
    if (!state_has(startup_complete) || !w || !(w->flags & WIN_SHOWN) || memory_line_guard) return;
    if (!job_slot_current || job_slot_current->top.window != w) return;
    memory_line_guard = 1;
    const int16_t far_k = mem_predict_far_left();
    const int d = far_k - memory_line_last;
    if (d < -2 || d > 2) {
        char text[96];
        std::snprintf(text, sizeof text, "%.49s", disp_current_file_name());
        const size_t length = std::strlen(text);
        if (length < 40)
            std::snprintf(text + length, sizeof text - length, " %3.dK %3.dK", far_k,
                          mem_predict_near_left());
        int16_t n = static_cast<int16_t>(std::strlen(text));
        if (n > w->wid) n = w->wid;
        if (n > 0) {
            uint8_t attrs[96];
            std::memset(attrs, disp_slot_attribute(w->type_index, SLOT_NORMAL), sizeof attrs);
            disp_draw_cells(disp_memory_line_row(w), static_cast<int16_t>(w->col + w->wid - n), n,
                            attrs, reinterpret_cast<const uint8_t*>(text), w);
        }
        memory_line_last = far_k;
    }
    memory_line_guard = 0;
}

// ---- Start and end --------------------------------------------------------------------------

void disp_set_arrow_cursor() { disp_busy(false); }

void disp_restore_start_screen() { disp_activate_window(&win_startup_screen); }
