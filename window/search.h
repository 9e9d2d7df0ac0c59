// Search and replace in the text that the current window's input field edits: Win:Srch and
// Win:Repl, forward or backward, a number of matches, every match, with or without asking, with or
// without regard to case, and a filter on the characters beside a match.
#pragma once
#include <cstdint>
#include "core/value.h"

// The cursor to a column of a line of the field's text (the line scrolled into view); nothing
// when the line belongs to another text. Gives the line.
quax* srch_goto(int16_t column, quax* line, quax* field_text);
// The match of pattern in text nearest to start going back (start 0: from the end of the text),
// compared without regard to case; null when there is none.
const char* srch_find_back(int16_t start, const char* text, const char* pattern);
// The work of Win:Srch (mode 's') and Win:Repl (mode 'r').
void srch_run(char mode, const char* search, const char* replacement, const char* flags);

quax* win_builtin_srch(quax* search, quax* flags);
quax* win_builtin_repl(quax* search, quax* replacement, quax* flags);
