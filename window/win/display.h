// The display layer of quaxwin beyond window/display.h: the cell metrics, the colours of the 16
// attribute nibbles, device contexts and the caret. Every language window is a top-level window
// of its own whose client area shows its cells: the cell at screen row r, column c of window w
// lies at pixel x = (c - w.col) * cell_width, y = (r - w.row) * cell_height.
#pragma once
#include <cstdint>
#include "platform/gui/gui.h"
#include "window/window.h"

extern int16_t cell_width, cell_height;  // of the fixed font, cell_height with the line gap
extern int16_t line_gap;                 // pixels between two rows of cells
extern int16_t frame_width, frame_height, menu_height;  // a cell size into an outer window size
extern int16_t caret_height;             // of the caret last created
extern uint16_t saved_blink_time;        // the system's, while the program has changed it; else 0
extern uint8_t paint_suppressed;         // while scrolling: repaints draw nothing

gui_colour disp_colour_rgb(int index);   // modulo 16
// Text colour from the low nibble, background from the high one; kept in the window's last_colour.
void disp_set_dc_colours(window_record* w, uint8_t attr, gui_handle dc);
gui_handle disp_get_dc(window_record* w);  // the paint context while painting
void disp_release_dc(gui_handle dc, window_record* w);
void disp_create_caret();
void disp_focus_caret(bool gained);
void disp_reshow_cursor();

// The window procedure of every language window (window/win/wndproc.cpp).
long QuaxWndProc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
// The first native control (button, check box, radio button) of a window on a screen row that
// overlaps count cells from col: its first column and its width in cells; false when none (the
// field list's, window/win/controls.cpp).
bool fld_native_control_at(const window_record* w, int16_t row, int16_t col, int16_t count,
                           int16_t* first, int16_t* cols);
