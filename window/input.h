// The input line editor: the one input field of a window. A rectangle of the window's text area
// shows part of a value or a text; the line under the cursor is held in an edit buffer that the
// text engine writes typed characters into, and is stored back when the cursor leaves it.
#pragma once
#include <cstdint>
#include "core/value.h"

// input_record flags.
inline constexpr uint8_t INP_EDITED = 0x04;   // the edit buffer differs from the stored line
inline constexpr uint8_t INP_RUNNING = 0x08;  // the line is the one a running method executes
inline constexpr uint8_t INP_CHANGED = 0x40;  // changed since its "after" hooks last ran

struct input_record {
    int16_t capacity;          // usable size of the edit buffer
    int16_t inprow, inpcol;    // the field's first row and column in the text area (0-based)
    int16_t inpwid, inplen;    // its columns and rows
    int16_t view_row, view_col;// the text line shown in the first row, the column in the first column
    int16_t saved_row, saved_col; // the window cursor when input was released
    uint8_t flags;             // INP_ bits
    char* buffer;              // the edit line, zero-terminated
    quax field_value;          // what the field edits
    quax line_value;           // the line of field_value the cursor row shows
    int16_t insert_capacity, insert_count;
    int16_t* inserts;          // pairs (line number, -n) of inserted or deleted lines
};

// Writes a pending edit back into its value (declared for the memory flush in core/flush_seams.h).
void inp_store_line();
// Ends any input on the current window (its edit is stored first).
void inp_finish();
// A released input (Line:Rel) is taken up again.
void inp_resume();
// The field is drawn again when its text changed and no key waits.
void inp_refresh_pending();
// Every line of the field drawn again; the cursor line drawn again.
void inp_show_all();
void inp_show_line();
// n blanks inserted into the edit line at the cursor (n < 0: -n characters deleted).
void inp_shift_chars(int16_t n);
// The text line of the cursor row loaded into the edit buffer.
void inp_load_line();
// Typing into the active field: the characters go into the edit line at the cursor.
void inp_put_text(const char* text);
