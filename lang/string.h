// The class Str: substrings, searching, inserting, deleting, repeating, padding, the length and
// indent of a text, and writing a text to the current window.
//
// Every operation works on the text form of its first argument (a number works as its text), on
// a copy: the argument is never changed, and the result is a new text value. Positions count from
// 1. The substring operations share one body, string_dispatch, chosen by the operation's name.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

// The text form of a value (qtos), copied at once: the text of a number lies in a buffer that the
// next conversion overwrites. present is false when the value has no text at all.
struct str_copy {
    std::string s;
    bool present;
};
str_copy str_text_copy(quax* v);

// The common body of Str:At, AtCut, AtDel, AtPut, AtSet and In. op is "stringat", "stringatcut",
// "stringatdel", "stringatput", "stringatset" or "stringin"; position counts from 1; insert is the
// text put in (or searched for by "stringin"), null where there is none; count is the number of
// characters or copies, 0 where there is none. A count below 1 stands for L + count + 1 (L the
// text's length): 0 means L + 1, -1 means L. A position below 1 gives null; one past the end is
// taken as the end. A name no operation answers gives null.
quax* string_dispatch(const char* op, quax* text, int32_t position, const char* insert,
                      int32_t count);
// The common body of Str:Aft ("stringafter": the rest from the first character not among chars)
// and Str:AtChar ("stringatchar": the rest from the first character among chars). Case counts.
quax* string_scan_chars(const char* op, quax* text, quax* chars);

// Built-ins of the class Str: the language arguments first argument first.
quax* str_builtin_at(quax* text, quax* position, quax* length);                  // Str:At
quax* str_builtin_atcut(quax* text, quax* position);                             // Str:AtCut
quax* str_builtin_atdel(quax* text, quax* position, quax* count);                // Str:AtDel
quax* str_builtin_atput(quax* text, quax* position, quax* insert);               // Str:AtPut
quax* str_builtin_atset(quax* text, quax* position, quax* insert, quax* count);  // Str:AtSet
quax* str_builtin_in(quax* text, quax* part);                                    // Str:In
quax* str_builtin_aft(quax* text, quax* chars);                                  // Str:Aft
quax* str_builtin_atchar(quax* text, quax* chars);                               // Str:AtChar
quax* str_builtin_len(quax* v);                                                  // Str:Len
quax* str_builtin_ind(quax* v);                                                  // Str:Ind
quax* str_builtin_pad(quax* text, quax* length);                                 // Str:Pad
quax* str_builtin_npad(quax* text, quax* length);                                // Str:NPad
quax* str_builtin_rpad(quax* text, quax* length);                                // Str:RPad
quax* str_builtin_put(quax* v);                                                  // Str:Put
quax* str_builtin_putline(quax* v);                                              // Str:PutLine
