// The display layer of quaxwin: one top-level window per language window, its client area a grid
// of cells drawn in the fixed font. The system draws the frame, the caption and the native menu
// bar; the window procedure repaints from the window's buffers. There is no frame of characters
// and no saved background.
#include "window/win/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/runstate.h"
#include "window/display.h"
#include "window/menu.h"
#include "window/win/message_wait.h"
#include "window/wtext.h"

int16_t cell_width = 8, cell_height = 16, line_gap = 2;
int16_t frame_width = 0, frame_height = 0, menu_height = 0;
int16_t caret_height = 0;
uint16_t saved_blink_time = 0;
uint8_t paint_suppressed = 0;

namespace {

constexpr int fill_size = 512;
uint8_t fill_buffer[fill_size];

constexpr gui_colour colour_table[16] = {
    gui_rgb(0, 0, 0),          gui_rgb(0, 0, 0x88),       gui_rgb(0, 0x88, 0),
    gui_rgb(0, 0x88, 0x88),    gui_rgb(0x88, 0, 0),       gui_rgb(0x88, 0, 0x88),
    gui_rgb(0x88, 0x88, 0),    gui_rgb(0xFF, 0xFF, 0xFF), gui_rgb(0xAA, 0xAA, 0xAA),
    gui_rgb(0, 0, 0xFF),       gui_rgb(0, 0xFF, 0),       gui_rgb(0, 0xFF, 0xFF),
    gui_rgb(0xFF, 0, 0),       gui_rgb(0xFF, 0, 0xFF),    gui_rgb(0xFF, 0xFF, 0),
    gui_rgb(0xFF, 0xFF, 0xFF)};

constexpr uint8_t vertical_single = 179, vertical_double = 186;

bool is_vertical_line(uint8_t c) { return c == vertical_single || c == vertical_double; }

// Dispatches what is waiting, and does not wait for the user meanwhile.
void pump_all() {
    const win_user_wait only_waiting(false);
    while (win_pump_message()) {
    }
}

bool shape_off(const window_record* w) { return disp_shape_of(w->cursor_shape)[0] == 'o'; }

// The caret's top: its bottom lies a pixel into the line gap's top, whatever its height.
int caret_y(int16_t row_in_window) {
    return (row_in_window + 1) * cell_height - line_gap - caret_height + 1;
}

} // namespace

// ---- Colours and device contexts -----------------------------------------------------------

// The colour also names its table entry, so that a screen dump shows the attribute drawn.
gui_colour disp_colour_rgb(int index) {
    index &= 15;
    return gui_palette_colour(index, colour_table[index]);
}

void disp_set_dc_colours(window_record* w, uint8_t attr, gui_handle dc) {
    gui_set_text_color(dc, disp_colour_rgb(attr & 15));
    gui_set_bk_color(dc, disp_colour_rgb(attr >> 4));
    w->last_colour = attr;
}

gui_handle disp_get_dc(window_record* w) {
    return w->paint_dc ? static_cast<gui_handle>(w->paint_dc) : gui_get_dc(static_cast<gui_handle>(w->hwnd));
}

void disp_release_dc(gui_handle dc, window_record* w) {
    if (!w->paint_dc) gui_release_dc(static_cast<gui_handle>(w->hwnd), dc);
}

// ---- Start --------------------------------------------------------------------------------

void disp_init() {
    video.display_kind = 'w';
    if (!gui_open()) {
        // As the text screen does with a display it cannot start: said once, status 2.
        const char* want = std::getenv("QUAX_DISPLAY");
        std::fprintf(stderr, "quaxwin: QUAX_DISPLAY=%s: the display cannot be opened\n", want ? want : "");
        std::fflush(nullptr);
        std::_Exit(2);
    }
    gui_class quax_class;
    quax_class.name = "Quax";
    quax_class.style = GUI_CS_VREDRAW | GUI_CS_HREDRAW | GUI_CS_CLASSDC;
    quax_class.proc = QuaxWndProc;
    gui_register_class(quax_class);
    // A window of the class, never shown, to measure the font in.
    const gui_handle probe =
        gui_create_window("Quax", "Quax", GUI_WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, 0, 0, 0);
    const gui_handle dc = gui_get_dc(probe);
    gui_text_metrics tm;
    if (!gui_get_text_metrics(dc, &tm)) gui_font_metrics(&tm);
    line_gap = 2;
    cell_width = static_cast<int16_t>(tm.ave_char_width > 0 ? tm.ave_char_width : 8);
    cell_height = static_cast<int16_t>(tm.height + tm.external_leading + line_gap);
    frame_height = static_cast<int16_t>(2 * gui_system_metric(GUI_SM_CYFRAME) +
                                        gui_system_metric(GUI_SM_CYCAPTION) - 1);
    frame_width = static_cast<int16_t>(2 * gui_system_metric(GUI_SM_CXFRAME));
    menu_height = static_cast<int16_t>(gui_system_metric(GUI_SM_CYMENU));
    // The grid is never smaller than 25 by 80, even where the screen cannot show it.
    const int rows = (gui_system_metric(GUI_SM_CYSCREEN) - frame_height) / cell_height;
    const int cols = (gui_system_metric(GUI_SM_CXSCREEN) - frame_width) / cell_width;
    video.screen_rows = static_cast<int16_t>(rows > 24 ? rows : 25);
    video.screen_cols = static_cast<int16_t>(cols > 79 ? cols : 80);
    gui_set_bk_opaque(dc, true);
    gui_release_dc(probe, dc);
    gui_destroy_window(probe);
    pump_all();
    if (ini_flags & INI_MONO) disp_set_mode(7);
    else if (ini_flags & INI_GRAPHICS) disp_set_mode(6);
}

// The text modes and the screen belong to the system here.
void disp_set_mode(uint8_t) {}
void disp_restore_mode() {}
void disp_clear_screen() {}
void disp_save_background() {}
void disp_restore_background() {}
void disp_save_screen(saved_background*) {}

void disp_open_window() {
    window_record* w = cur_window;
    if (!w) return;
    pump_all();
    const menu_record* bar = w->menu_bar;
    const gui_handle menu = bar && bar->is_bar ? bar->native_menu : 0;
    w->pixel_width = static_cast<int16_t>(w->wid * cell_width + frame_width);
    w->pixel_height = static_cast<int16_t>((w->len + w->menu_rows) * cell_height + frame_height +
                                           (menu ? menu_height : 0));
    const gui_handle hwnd = gui_create_window(
        "Quax", w->title ? w->title : "",
        GUI_WS_CAPTION | GUI_WS_SYSMENU | GUI_WS_THICKFRAME | GUI_WS_MINIMIZEBOX,
        (w->col - 1) * cell_width, (w->row - 1) * cell_height, w->pixel_width, w->pixel_height, 0,
        menu, 0);
    if (!hwnd) {
        err_raise(10111, "Out of windows memory");
        return;
    }
    w->hwnd = hwnd;
    gui_show_window(hwnd, GUI_SW_SHOWNORMAL);
    gui_update_window(hwnd);
    // The paint that showing asks for comes while the window is not yet marked shown, and the
    // window procedure leaves it undone. Drawn from its buffers now, the text area shows the
    // window's own colours in the rows nothing writes, not the class background.
    win_repaint_region(0, 0, w->len, w->wid, w);
}

void disp_new_window() {}

// The closed window's display window goes; the one now on top gets the focus, or is restored
// when the program had hidden it.
void disp_close_window(window_record* closed) {
    const bool had_caret = state_has(caret_created);
    if (closed && closed->hwnd) gui_destroy_window(static_cast<gui_handle>(closed->hwnd));
    if (closed) closed->hwnd = 0;
    if (window_record* w = cur_window) {
        const gui_handle hwnd = static_cast<gui_handle>(w->hwnd);
        if (had_caret) {
            gui_set_focus(hwnd);
        } else if (w->win_state & 2) {
            w->win_state &= static_cast<uint8_t>(~3u);
            gui_show_window(hwnd, GUI_SW_RESTORE);
        }
        gui_update_window(hwnd);
    }
    pump_all();
    disp_reshow_cursor();
}

void disp_activate_window(saved_background*) {
    if (window_record* w = cur_window) {
        w->win_state &= static_cast<uint8_t>(~1u);
        gui_set_active_window(static_cast<gui_handle>(w->hwnd));
    }
    active_job = job_current;
}

// ---- Cells ---------------------------------------------------------------------------------

void disp_fill_cells(int16_t row, int16_t col, uint8_t ch, int16_t count, uint8_t attr,
                     window_record* w) {
    if (!w || !w->hwnd || count <= 0) return;
    if (count > fill_size) count = fill_size;
    const gui_handle dc = disp_get_dc(w);
    disp_set_dc_colours(w, attr, dc);
    std::memset(fill_buffer, ch, static_cast<size_t>(count));
    gui_text_out(dc, (col - w->col) * cell_width, (row - w->row) * cell_height, fill_buffer, count);
    disp_release_dc(dc, w);
}

// Runs of one attribute, each one TextOut. A vertical frame line starts a run of its own and is
// drawn into the gaps above and below its cell, so that the line runs on between the rows.
static void disp_draw_runs(window_record* w, gui_handle dc, int y, int16_t col, int16_t count,
                           const uint8_t* attrs, const uint8_t* chars) {
    for (int i = 0; i < count;) {
        int j = i + 1;
        while (j < count && attrs[j] == attrs[i] && !is_vertical_line(chars[j])) j++;
        const int x = (col + i - w->col) * cell_width;
        disp_set_dc_colours(w, attrs[i], dc);
        if (is_vertical_line(chars[i])) {
            gui_text_out(dc, x, y - line_gap, chars + i, 1);
            gui_text_out(dc, x, y + line_gap, chars + i, 1);
        }
        gui_text_out(dc, x, y, chars + i, j - i);
        i = j;
    }
}

void disp_draw_cells(int16_t row, int16_t col, int16_t count, const uint8_t* attrs,
                     const uint8_t* chars, window_record* w) {
    if (!w || !w->hwnd || !attrs || !chars || count <= 0) return;
    const gui_handle dc = disp_get_dc(w);
    const int y = (row - w->row) * cell_height;
    // Cells under a native control are left to it: it draws itself.
    while (count > 0) {
        int16_t first = 0, cols = 0, drawn = count, skipped = 0;
        if (fld_native_control_at(w, row, col, count, &first, &cols)) {
            drawn = static_cast<int16_t>(std::max(0, first - col));
            if (drawn > count) drawn = count;
            skipped = static_cast<int16_t>(std::min<int>(first + cols - col, count) - drawn);
            if (skipped < 0) skipped = 0;
            if (drawn == 0 && skipped == 0) skipped = 1;  // a control that claims no cell
        }
        disp_draw_runs(w, dc, y, col, drawn, attrs, chars);
        const int16_t step = static_cast<int16_t>(drawn + skipped);
        col = static_cast<int16_t>(col + step), count = static_cast<int16_t>(count - step);
        attrs += step, chars += step;
    }
    disp_release_dc(dc, w);
}

const char* disp_box_chars() { return "           "; }

// ---- Scrolling -----------------------------------------------------------------------------

// The uncovered cells show the class background until the buffers are drawn again: the repaint
// that the scroll asks for must not draw buffers that are about to move.
void disp_scroll_screen(int16_t* n, int16_t row, int16_t col, int16_t cols, int16_t rows) {
    window_record* w = cur_window;
    if (*n == 0) *n = rows;
    if (!w->hwnd || rows <= 0 || cols <= 0) return;
    const gui_rect r{col * cell_width, (row + w->menu_rows) * cell_height,
                     (col + cols) * cell_width, (row + w->menu_rows + rows) * cell_height};
    const gui_handle hwnd = static_cast<gui_handle>(w->hwnd);
    gui_scroll_window(hwnd, 0, -*n * cell_height, &r, &r);
    paint_suppressed = 1;
    gui_update_window(hwnd);
    paint_suppressed = 0;
}

int16_t disp_memory_line_row(const window_record* w) {
    return static_cast<int16_t>(w->row + w->menu_rows + w->len - 1);
}

// ---- The caret -----------------------------------------------------------------------------

void disp_create_caret() {
    window_record* w = cur_window;
    if (!w) return;
    const char shape = disp_shape_of(w->cursor_shape)[0];
    caret_height = static_cast<int16_t>(shape == 'b' ? cell_height - line_gap : shape == 'l' ? 2 : 0);
    gui_create_caret(static_cast<gui_handle>(w->hwnd), cell_width, caret_height);
    gui_set_caret_pos(w->curcol * cell_width, caret_y(w->currow));
    gui_set_caret_blink_time(200);
}

void disp_focus_caret(bool gained) {
    if (gained) {
        if (state_has(caret_created) || !cur_window) return;
        if (!saved_blink_time) saved_blink_time = static_cast<uint16_t>(gui_get_caret_blink_time());
        disp_create_caret();
        gui_set_caret_blink_time(200);
        state_set(caret_created);
    } else if (state_has(caret_created)) {
        gui_destroy_caret();
        if (saved_blink_time) {
            gui_set_caret_blink_time(saved_blink_time);
            saved_blink_time = 0;
        }
        state_clear(caret_created);
    }
}

void disp_cursor_shape_changed() {
    if (!state_has(caret_created)) return;
    gui_destroy_caret();
    disp_create_caret();
    // A caret made anew starts hidden: show it again when the window's cursor is on.
    if (cur_window && (cur_window->flags & WIN_CURSOR_VISIBLE) && !shape_off(cur_window))
        gui_show_caret(static_cast<gui_handle>(cur_window->hwnd));
}

bool disp_set_cursor(int16_t row, int16_t col) {
    if (!disp_cursor_cell(&row, &col)) return false;
    if (window_record* w = cur_window) {
        const gui_handle hwnd = static_cast<gui_handle>(w->hwnd);
        const bool off = shape_off(w);
        if (!off) gui_hide_caret(hwnd);
        gui_set_caret_pos((col - w->col) * cell_width, caret_y(static_cast<int16_t>(row - w->row)));
        if (!off) gui_show_caret(hwnd);
    }
    video.cursor_row = row, video.cursor_col = col;
    return true;
}

bool disp_show_cursor(bool on) {
    window_record* w = cur_window;
    if (!w) return false;
    const bool previous = (w->flags & WIN_CURSOR_VISIBLE) != 0;
    if (on == previous) return previous;
    if (!shape_off(w)) {
        const gui_handle hwnd = static_cast<gui_handle>(w->hwnd);
        if (on) gui_show_caret(hwnd);
        else gui_hide_caret(hwnd);
    }
    if (on) w->flags |= WIN_CURSOR_VISIBLE;
    else w->flags &= ~WIN_CURSOR_VISIBLE;
    return previous;
}

void disp_reshow_cursor() {
    window_record* w = cur_window;
    if (!w || !(w->flags & WIN_CURSOR_VISIBLE)) return;
    w->flags &= ~WIN_CURSOR_VISIBLE;
    disp_show_cursor(true);
}

// ---- The busy cursor and waiting -----------------------------------------------------------

void disp_busy(bool on) {
    if (busy_shown == on) return;
    gui_set_cursor(on ? GUI_CURSOR_WAIT : GUI_CURSOR_ARROW);
    gui_show_cursor(true);
    busy_shown = on;
}

bool disp_delay_pass() {
    const win_user_wait user;
    win_pump_message();
    return quit_flag != 0;
}
