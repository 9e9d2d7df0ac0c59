// The display layer: everything the window system shows goes through these operations. Each
// exists twice with the same arguments: the quaxwin form (window/win/display.cpp, top-level
// windows drawn in a fixed cell font) and the quaxdos form (dos/screen.cpp, framed rectangles on
// one shared text screen). What both forms do alike is written once, in window/display.cpp.
// Rows and columns are screen coordinates (0-based) unless an operation says otherwise;
// attributes have the foreground in the low nibble and the background above.
#pragma once
#include <cstdint>
#include "window/window.h"

void disp_init();
void disp_set_mode(uint8_t mode);
void disp_restore_mode();
void disp_clear_screen();
// count copies of ch at row, col of window w in attribute attr.
void disp_fill_cells(int16_t row, int16_t col, uint8_t ch, int16_t count, uint8_t attr,
                     window_record* w);
// count cells of one row from the two arrays.
void disp_draw_cells(int16_t row, int16_t col, int16_t count, const uint8_t* attrs,
                     const uint8_t* chars, window_record* w);
// The text one cell per character on the current window; the count drawn (0 for null).
int16_t disp_write_string(int16_t row, int16_t col, uint8_t attr, const char* text);
// Attribute of a colour slot of a window type (the same code in both programs).
uint8_t disp_slot_attribute(uint8_t type_index, uint8_t slot);
// The 11 frame characters of the current window: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right, left tee, separator, right tee.
const char* disp_box_chars();
void win_show_memory_status();
bool disp_set_cursor(int16_t row, int16_t col);
// Screen position of the current window's cursor; true when it lies outside the screen.
bool win_cursor_screen_pos(int16_t* col, int16_t* row);
bool disp_show_cursor(bool on);                       // the previous state
const char* disp_set_cursor_shape(const char* shape); // the previous shape, "b", "l" or "o"
// Scrolls a rectangle of the current window's text area by n lines (up for n > 0, down for
// n < 0, cleared for 0), on the screen and in its buffers.
void win_scroll_region(int16_t n, int16_t row, int16_t col, int16_t cols, int16_t rows);
void win_scroll(int16_t n);
void disp_open_window();
// Before a new window's cursor shape is set: quaxdos switches the busy marker off when the mouse
// is not active; nothing in quaxwin.
void disp_new_window();
// After a window was taken off the stack: quaxwin destroys its display window, gives the focus
// to the window now on top and dispatches waiting messages; nothing in quaxdos.
void disp_close_window(window_record* closed);
void disp_save_background();
void disp_restore_background();
void disp_save_screen(saved_background* image);
void disp_activate_window(saved_background* image);
void disp_busy(bool on);
bool disp_delay(int32_t hundredths);  // true when a key ended the wait
int32_t disp_read_clock();            // hundredths of a second since midnight

// State both forms keep.
extern uint8_t busy_shown;         // the busy cursor (or marker) is shown
extern uint8_t memory_line_guard;  // the memory status line is being drawn
extern int16_t memory_line_last;   // the free far K it showed last

// ---- What each form gives the shared code --------------------------------------------------

// The screen half of win_scroll_region: scrolls the rectangle (in the current window's text
// area) on the screen. The Windows form counts n = 0 as the rectangle's rows and says so in n.
void disp_scroll_screen(int16_t* n, int16_t row, int16_t col, int16_t cols, int16_t rows);
// Called when the current window's cursor shape changed (the Windows form makes its caret anew).
void disp_cursor_shape_changed();
// One pass of a wait: the Windows form dispatches a message; true when the wait must end (the
// program is asked to quit).
bool disp_delay_pass();
// The screen row of a window that carries the memory status line.
int16_t disp_memory_line_row(const window_record* w);

// ---- Shared helpers of the two forms ------------------------------------------------------

// A negative row counts from the bottom, a negative column from the right; false when the cell
// lies outside the grid.
bool disp_cursor_cell(int16_t* row, int16_t* col);
// The program's constant shape text for a shape text: "b" or "l" by its first letter in either
// case, else "o" (also for null and empty texts).
const char* disp_shape_of(const char* shape);
