// The window text engine: puts text into the current window. It places the cursor and scrolls
// the view when the cursor leaves it, writes characters into the window's cell buffers
// (wrapping words at the right edge and justifying lines), reads a cell back, inserts and
// deletes characters in a line, repaints lines and regions through the display layer, draws
// horizontal lines and shows the message line with its continue marker.
#pragma once
#include <cstdint>
#include "window/window.h"

void win_goto_row(int16_t row, bool force);
void win_goto_col(int16_t col);
int16_t win_scroll_to_row(int16_t row);  // where the cursor lands
int16_t win_scroll_to_col(int16_t col);
void win_write_text(const char* text);   // each "\n" ends a line
void win_put_text(const char* text);     // at the cursor, no line ends
void win_put_marked(const char* text);   // at the cursor, a marked block in slot 3
void win_put_cells(const char* text);    // the cell writer, wrapping at the right edge
void win_new_line(bool justify);
void win_wrap_line();                    // called with curcol at the right limit
void win_justify_line(bool at_end);      // the cursor row, by the window's flrco
void win_scroll_at_bottom();
uint8_t win_read_cell(char what);        // 'a' the attribute, else the character
void win_shift_chars(int16_t n);         // n > 0 inserts blanks, n < 0 deletes
void win_repaint_line();
void win_repaint(window_record* w);
void win_repaint_region(int16_t row, int16_t col, int16_t rows, int16_t cols, window_record* w);
void win_draw_hline(int16_t row, int16_t col, int16_t n);
// The message line over the window's last text row: the text (blank-padded when pad is set),
// the continue marker for win_continue_marker, or for null the row from the buffers.
void win_draw_message(int pad, const char* text, window_record* w);
// The continue marker: win_draw_message shows it when handed this very pointer, never for a
// message text that merely reads the same.
extern const char win_continue_marker[];
