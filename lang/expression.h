// Expressions and operators.
//
// Line evaluation pushes values and operator entries from right to left, so on the operand stack
// the leftmost word lies highest: a binary operator at position i has its left operand at i + 1
// and its right operand at i - 1. The reducer rewrites that stack in place: member access "->"
// and subscripts first, then prefix operators, then six passes over the binary operators by
// precedence (each pass left to right). The arithmetic on integers, doubles and texts that every
// binary operator uses lives here too.
#pragma once
#include <cstdint>
#include "core/line.h"
#include "core/value.h"

// mode 1: the full reduction at the end of a line or group; mode 0: the partial one before a call
// (from the operand base up; comparisons, "&&" and "??" left for later).
void expr_reduce(int mode);
void expr_member(int at);
void expr_subscript(int at);
void expr_unary();
// One binary operator on two values; the result, or null. A number is given in a scratch value
// that the next call overwrites: copy it at once.
quax* expr_arith(const char* op, quax* left, quax* right);
void expr_binary(int at);
void expr_assign(int at);
// Removes n entries of the current frame starting at index (the entries above move down).
void stack_collapse(int at, int n);
// A text that reads as a number becomes that number; anything else comes back unchanged.
quax* val_numeric_text(quax* v);
void word_set_entry(word_entry* e, const quax* value, const quax* class_part);
// Texts ordered without regard to the case of letters; a prefix sorts first.
int expr_compare_text(const char* a, const char* b);
