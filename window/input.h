// The input line editor: the one input field of a window. A rectangle of the window's text area
// shows part of a value or a text; the line under the cursor is held in an edit buffer that the
// text engine writes typed characters into, and is stored back when the cursor leaves it.
//
// A field of one row edits any value (the buffer is assigned back to it as a whole); a field of
// several rows edits a text line by line, soft-wrapping a line that passes the right edge with
// the continuation mark "&" at its end. The edit line never holds more than 511 characters: a
// longer line keeps its remainder in the stored text, and the buffer stands for its head only.
//
// Every operation may run language code (the hooks "inpbefore", "inpaft", "inpafter", a value
// expression, a memory check that writes windows out): each reads the current window and its
// input record again afterwards, and does nothing more when they are gone.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

// input_record flags.
inline constexpr uint8_t INP_LONG = 0x01;     // the line is longer than the buffer holds
inline constexpr uint8_t INP_BOUND = 0x02;    // the field is bound to its value
inline constexpr uint8_t INP_EDITED = 0x04;   // the edit buffer differs from the stored line
inline constexpr uint8_t INP_RUNNING = 0x08;  // the line is the one a running method executes
inline constexpr uint8_t INP_CHANGED = 0x40;  // changed since its "after" hooks last ran

inline constexpr int16_t INP_LONGEST = 512;   // the largest reservation of the edit buffer
inline constexpr int16_t INP_LINE_MAX = 511;  // characters of the edit line at most

struct input_record {          // tag "Window Input Structure", freed "INP"
    int16_t capacity;          // usable size of the edit buffer (it has one byte more)
    int16_t inprow, inpcol;    // the field's first row and column in the text area (0-based)
    int16_t inpwid, inplen;    // its columns and rows
    int16_t view_row, view_col;// the text line shown in the first row, the column in the first column
    int16_t saved_row, saved_col; // the window cursor when input was released
    uint8_t flags;             // INP_ bits
    char* buffer;              // the edit line, zero-terminated; zero bytes after it
    quax field_value;          // what the field edits
    quax line_value;           // the line of field_value the cursor row shows
    int16_t insert_capacity, insert_count;
    int16_t* inserts;          // pairs (line number, -n) of inserted or deleted lines
    int16_t held_from;         // with INP_LONG: the characters of the line the buffer stands for
};

// --- The record and its buffer -------------------------------------------------------------------
// The current window's input record while it is active (not released), else null.
input_record* inp_active_field();
// A line's characters as the field holds them: from the window's indent on.
std::string inp_held_text(quax* line);
// Gives the active current window an input record when it has none.
void inp_open();
// Room for size characters; a size above 512 raises 333 and changes nothing (false).
bool inp_reserve(int16_t size, input_record* in);
// The edit line made at least count characters long with blanks.
void inp_pad(int16_t count, input_record* in);

// --- Loading, drawing, storing -------------------------------------------------------------------
// Binds the field to a value (value: a text of language that names it; null: the window's text)
// and loads the line of the cursor row. Row and col are 1-based; len and wid 0 take the rest of
// the window. With all arguments 0 (inp_load_line) only the cursor row's line is loaded again.
void inp_setup(int16_t row, int16_t col, int16_t len, int16_t wid, quax* value);
void inp_load_line();
// The edit line drawn at the cursor row.
void inp_show_line();
// Every row of the field loaded and drawn (an input record made over the window's text first
// when the window has none); the cursor row's line loaded again.
void inp_show_all();
// The field is drawn again when its text changed and no key waits.
void inp_refresh_pending();
// Writes a pending edit back into its value (also the first step of a memory flush).
void inp_store_line();
// Soft wrap of the edit line at the field's right edge; the length carried to the next line.
int16_t inp_reflow();

// --- Editing -------------------------------------------------------------------------------------
// n blanks inserted into the edit line at the cursor (n < 0: -n characters deleted; at the end of
// a line of several, the next line joins it).
void inp_shift_chars(int16_t n);
// n lines inserted at the cursor (n < 0: -n lines deleted); inp_insert_lines selects the window first.
void inp_lines(int16_t n);
void inp_insert_lines(int16_t n);
// The cursor column placed inside the field, the line padded up to it; the column.
int16_t inp_set_col(int16_t col);
// Typing into the active field: the characters go into the edit line at the cursor.
void inp_put_text(const char* text);
// The line after the given one, or a new empty line at the end of its text.
quax* inp_next_line(quax* line);

// --- Fields as a whole ---------------------------------------------------------------------------
// Ends input: stores, runs the "after" hooks, trims the text and frees the record.
void inp_end();
// Resumes and ends the current window's input; the true value.
quax* inp_finish();
// A released input (Line:Rel) is taken up again.
void inp_resume();
// The edit loop: keys are read until one that is no character ends it (its name is the result),
// or null when the window or its input went away.
quax* inp_edit();
// Line:Inp (mode 'i') and Line:Out (mode 'o').
quax* inp_place_field(int16_t row, int16_t col, int16_t len, int16_t wid, quax* value, char mode);
// The recorded line insertions of the current window's field undone in the frames and break
// points of its text, when text is that text (a text copied over it restores it).
void inp_replay_inserts(quax* text);

// --- Built-ins -----------------------------------------------------------------------------------
quax* line_builtin_inp(quax* value, quax* row, quax* col, quax* len, quax* wid);
quax* line_builtin_out(quax* value, quax* row, quax* col, quax* len, quax* wid);
quax* line_builtin_ins(quax* count);
quax* line_builtin_del(quax* count);
quax* line_builtin_rel();
