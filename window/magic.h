// Text expansion and layout: {expressions} in texts shown in windows, evaluated as statements of
// the language when the text is shown; the one-shot expansion into a new string; the printing of
// window-text lines; the measuring of texts that window creation sizes windows by.
#pragma once
#include <cstdint>
#include "core/value.h"

using magic_writer = void (*)(const char* text);

// The "}" that closes the expression opened just before text (braces nest; braces inside a
// quoted string of the expression do not count), or null when none does.
const char* magic_match_brace(const char* text);
void magic_write(bool on, magic_writer writer, const char* word, const char* text);
// The expanded text as a new string (callers free it), or null for a null text or an empty result.
char* magic_expand(bool on, const char* text);
void magic_append(const char* text);
char* magic_next_line(bool on, const char* text);
void magic_print_line(const char* text);
// While window-text lines are printed: the text the expander has collected so far is written to
// the window and the collection emptied (an inline item takes its place from the cursor after it).
void magic_flush_output();
void magic_measure_line(int16_t width, int16_t* column, int32_t* rows, quax* line);
// Measuring expands {..} as the current window shows its texts. Who measures a text for a window
// not made yet (a message box) says how that window will show it: 1 expanded, 0 as it stands;
// -1 follows the current window again. The setting it replaces comes back, to be put back.
int8_t magic_measure_as(int8_t on);
int16_t magic_line_width(bool on, quax* line);
int16_t magic_widest_line(int16_t n, bool on, quax* line);
int32_t magic_count_lines(int16_t indent, int16_t width, quax* line);

// Asked of the window definition items for every {expression} before it is evaluated: true when
// the content was an inline item (it is then not evaluated). printing is set while window-text
// lines are printed; writer is the routine magic_write writes through.
bool win_inline_item(bool printing, magic_writer writer, const char* content);
