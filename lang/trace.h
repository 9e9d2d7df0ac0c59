// Break points and trace: the two break-point tables, the per-line break test and the Trace
// built-ins.
//
// A line break point is a line of a text: bytes 0-3 name the text (its first record, or for a
// text held only in memory its top line), bytes 4-5 the line number, bytes 6-7 the file number.
// A level break point is a stack depth; level n stops every line run at depth n or less. Each
// table holds at most 19 entries, in the order they were added, without holes. The tables live
// for the whole program and are never saved. The stop itself is the trace event "do", fired by
// run_line_check (lang/frame.cpp) and answered by the debugger.
#pragma once
#include <cstdint>
#include "core/value.h"

inline constexpr int TRACE_MOST_POINTS = 19;

extern quax trace_line_points[TRACE_MOST_POINTS];
extern int trace_line_count;
extern int16_t trace_level_points[TRACE_MOST_POINTS];
extern int trace_level_count;

// The line table. Modes: 'c' 1 when the line is a break point; 'a' adds n to the line number of
// every break point of the line's text at or after the line (one whose line the shift carries
// before the line was deleted with it, and goes); 'd' removes every break point of the text on
// the line, or on any line when the line number is 0, 1 when one went.
int trace_lines(char mode, int n, quax* line);
// The level table. Modes: 'c' 1 when a level at or above the given one is there; 'd' removes
// every level at or above it.
int trace_levels(char mode, int16_t level);
// Adds a point: a line value to the line table, any other value as a level. 1 when it is there
// already (for a level: a level at or above it), -1 with error 720 when the table is full, else 0.
int trace_add(quax* point);
// Empties both tables.
void trace_clear();

// 1 when the line is a line break point or, with flag 0, a level break point lies at or above the
// current stack depth.
int run_check_break(int flag, quax* line);
// Line edits: n lines inserted (negative: deleted) at the line of a text.
void run_shift_break_lines(int n, quax* line);
// Removes the break points of a line (of every line of its text for a top line).
void run_remove_break_points(quax* line);

quax* trace_builtin_on();           // Trace:On
quax* trace_builtin_off();          // Trace:Off
quax* trace_builtin_do();           // Trace:Do
quax* trace_builtin_end();          // Trace:End
quax* trace_builtin_add(quax* pt);  // Trace:Add
quax* trace_builtin_del(quax* pt);  // Trace:Del
