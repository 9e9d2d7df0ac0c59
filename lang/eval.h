// Line preparation and right-to-left evaluation.
//
// The first time a line runs its words are prepared once (record flag LR_PREPARED): built-ins get
// their handler and argument count in their own entry, method calls are marked (and may carry the
// method's text), operators are marked and joined into two-character operators, separators
// dropped, comments cut off and the parentheses counted. Every run then evaluates the entries from
// the last word to the first on the operand stack of the current frame: parenthesised groups are
// evaluated as sub-expressions whose values become the arguments of the call on their left.
#pragma once
#include <cstdint>
#include "core/line.h"
#include "core/value.h"
#include "lang/frame.h"

// Runs the current line; the memory copy of what the line left on top of the stack, or null.
// line_flag 0: a line of a method; 1: a text run by run_eval_text (callers' locals visible, no
// per-line check, no error for a line without a call).
quax* run_line(int line_flag);
void prepare_line(int line_flag, quax* line);
// Evaluates the current line's entries from index - 1 down to 0, or up to an opening parenthesis,
// where index is left.
void eval_line(int line_flag, int& index);
// The entry before `at` becomes the operator c1 c2, and `at` is removed.
void join_operator(int at, char c1, char c2, quax* line);
// Word 0 of the line holds the handler (prepared) or is the name, without regard to case.
bool line_starts_with(const char* name, run_handler h, quax* line);
// The class known for an operand, into out when out is still null.
void operand_class(int use_own, quax* operand, const quax* class_part, quax* out);
