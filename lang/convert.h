// Conversions, numbers and tones: the classes To and Num and the built-in Quax:Sound.
//
// Characters to codes and back, numbers read from text in any base and written through a picture
// format, case conversion, the integer part, minimum, maximum and clamping, random numbers and the
// common mathematical functions. Results are new values; arguments are never changed, and the
// comparisons give back one of the argument values itself.
#pragma once
#include "core/value.h"

// The case converter of To:Lcs, To:Ucs and To:Caps: fn is applied to a copy of the resolved
// value's text. A value that is no text comes back unchanged, and so does a text marked as having
// no capitals when lowering is asked.
quax* case_convert(quax* v, void (*fn)(char* text));

// Built-ins of the classes To and Num, and Quax:Sound: the language arguments first argument first.
quax* to_builtin_char(quax* code);                                   // To:Char
quax* to_builtin_ascii(quax* v);                                     // To:Ascii
quax* to_builtin_num(quax* text, quax* base);                        // To:Num
quax* to_builtin_str(quax* number, quax* picture, quax* base, quax* width); // To:Str
quax* to_builtin_lcs(quax* v);                                       // To:Lcs
quax* to_builtin_ucs(quax* v);                                       // To:Ucs
quax* to_builtin_caps(quax* v);                                      // To:Caps
quax* num_builtin_int(quax* v);                                      // Num:Int, To:Int
quax* num_builtin_min(quax* a, quax* b);                             // Num:Min
quax* num_builtin_max(quax* a, quax* b);                             // Num:Max
quax* num_builtin_minmax(quax* a, quax* low, quax* high);            // Num:MinMax
quax* num_builtin_rand(quax* a, quax* b);                            // Num:Rand
quax* num_builtin_abs(quax* x);                                      // Num:Abs
quax* num_builtin_pow(quax* x, quax* y);                             // Num:Pow
quax* num_builtin_sqrt(quax* x);                                     // Num:Sqrt
quax* num_builtin_log(quax* x);                                      // Num:Log
quax* num_builtin_exp(quax* x);                                      // Num:Exp
quax* quax_builtin_sound(quax* frequency, quax* duration);           // Quax:Sound
