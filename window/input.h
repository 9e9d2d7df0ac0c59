// The input field of a window: a rectangle of the window's text area that shows part of a value
// or a text, one line of which is held in an edit buffer. The text engine writes typed characters
// into that buffer instead of into the cells while the field is active (the window has an
// input_record and its input is not released).
#pragma once
#include <cstdint>
#include "core/value.h"

// Input record flags.
inline constexpr uint8_t INP_EDITED = 0x04;   // the buffer differs from the stored line
inline constexpr uint8_t INP_RUNNING = 0x08;  // the line is one a running method executes
inline constexpr uint8_t INP_CHANGED = 0x40;  // changed since the "after" hooks last ran

struct input_record {  // tag "Window Input Structure"
    int16_t capacity;            // usable size of the edit buffer
    int16_t inprow, inpcol;      // the field's first row and column in the text area
    int16_t inpwid, inplen;      // its columns and rows
    int16_t view_row, view_col;  // text line shown in its first row, line column in its first column
    int16_t saved_row, saved_col;// the window cursor when input was released
    uint8_t flags;               // INP_ flags
    char* buffer;                // the edit line, zero-terminated
    quax field_value;            // what the field edits
    quax line_value;             // the line of field_value that the cursor row shows
    int16_t insert_capacity, insert_count;
    int16_t* inserts;            // (line number, -n) per insertion or deletion of lines
};

// What the text engine asks of the input line editor.
void inp_show_line();             // draws the edit line at the cursor row
void inp_show_all();              // loads and draws every row of the field
void inp_store_line();            // writes an edited line back
void inp_load_line();             // loads the text line of the cursor row
void inp_put_text(const char* text);  // typing into the active field at the cursor
// What the window code asks of it.
void inp_resume();                // a released input (Line:Rel) is taken up again
void inp_refresh_pending();       // the field drawn again when its text changed and no key waits
void inp_shift_chars(int16_t n);  // n blanks inserted at the cursor (n < 0: -n deleted)
