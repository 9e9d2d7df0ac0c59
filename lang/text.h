// Texts as line chains, and the built-ins of the class Text.
//
// A text is a chain of line records (core/line.h): the top line stands for the whole text and
// holds the number of its last line; lines are numbered from 0. A text in memory is walked by
// next pointers; a stored one is reached line by line through its reference with the wanted line
// number, resolved through the record cache.
#pragma once
#include <cstdint>
#include "core/line.h"
#include "core/value.h"

// The line buffer that text_expand_tabs fills: valid until its next call.
inline constexpr uint32_t TEXT_LINE_BUFFER = 6144;

// A new line after the last line of text (or a standalone one-line text when text is null) whose
// characters are s, set through text_set_line. Gives the new line.
quax* text_append_line(const char* s, quax* text);
// Replaces the characters of a line of a text by s after tab expansion (cut at CR or LF, trailing
// blanks dropped), drops its words and marks the text changed. Other values are left untouched.
// Gives the line.
quax* text_set_line(const char* s, quax* line);
// The top line of the line's text gets LR_CHANGED and LR_PAGES_CHANGED.
void text_mark_changed(quax* line);
// TABs to the next multiple of 8, cut at CR or LF and after the last non-blank. The result lies in
// the line buffer and is at most TEXT_LINE_BUFFER - 1 characters long (the rest is cut).
char* text_expand_tabs(const char* text);

// The line's indent; def for a line without text; 0 for null or a value that is no record.
uint16_t text_line_indent(uint16_t def, quax* line);
// Line n of the text the value belongs to, or null.
quax* text_get_line(uint16_t n, quax* v);
// The line's number (0 for null or a value that is no record).
uint16_t text_line_number(quax* line);
// Number of characters of the value's text.
uint32_t text_line_length(quax* v);
quax* text_get_top(quax* v);
quax* text_get_last(quax* v);
// The next line, or null at the end.
quax* text_get_next(quax* line);
// The previous line, or null at the top.
quax* text_get_prev(quax* line);

// Built-ins of the class Text: the language arguments first argument first, a value or null back.
quax* text_builtin_add(quax* s, quax* text); // Text:Add
quax* text_builtin_at(quax* text, quax* n);  // Text:At, n counted from 1
quax* text_builtin_top(quax* text);          // Text:Top
quax* text_builtin_bot(quax* text);          // Text:Bot
quax* text_builtin_len(quax* text);          // Text:Len
quax* text_builtin_next(quax* line);         // Text:Next
quax* text_builtin_pos(quax* line);          // Text:Pos
quax* text_builtin_prev(quax* line);         // Text:Prev
quax* text_builtin_ptr(quax* v);             // Text:Ptr
quax* text_builtin_wid(quax* text);          // Text:Wid
