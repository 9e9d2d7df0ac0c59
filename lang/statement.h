// Statement words: the control structures of the language and the small value and output words.
//
// The control structures are classless built-ins that steer the block walk of the frames: If and
// Else, While, For with Thru and Step (To is refused), Switch and Case, Return, Break and Continue.
// A block is the run of following lines indented deeper than the statement's line. A condition is
// the rest of the statement's line, reduced; it is false when it gives null (null, the integer 0,
// an empty text; a double 0.0 is null as well, as every value that holds 0). Releasing a level
// frees what a stack level owned when its frame ends.
#pragma once
#include <cstdint>
#include "core/value.h"

quax* stmt_builtin_if();
quax* stmt_builtin_else();
quax* stmt_builtin_while();
quax* stmt_builtin_for(quax* variable, quax* equals, quax* start);
quax* stmt_builtin_thru();
quax* stmt_builtin_step();
quax* stmt_builtin_to();
quax* stmt_builtin_switch();
quax* stmt_builtin_case();
quax* stmt_builtin_return();
quax* stmt_builtin_break();
quax* stmt_builtin_continue();
quax* stmt_builtin_here();
quax* stmt_builtin_true();  // Ok, True
quax* stmt_builtin_null();  // False, Null
quax* quax_builtin_print(quax* v);              // Quax:Print
quax* quax_builtin_say(quax* v);                // Quax:Say
quax* quax_builtin_show(quax* v, quax* label);  // Quax:Show
quax* stmt_builtin_new();                       // New
// The counting loop's test: 1 while value <= end (step above 0) or value >= end (other steps).
extern "C" int qfortest(int32_t value, int32_t end, int32_t step);

// Frees what the levels at and above the current stack depth own: windows, events, data files
// and record-file contexts.
void run_release_level();
void run_release_levels();

// A structure of the class (entry 0 its definition line and name), for New and qnewc.
quax* new_structure(quax* class_name);
// A lower-case copy of a text; other values come back unchanged.
quax* val_lower_copy(quax* v);
