// The core built-ins whose handlers are not built yet. Each is registered now under the name its
// own module will give it; until that module defines it, the weak handler in
// lang/builtin_pending.cpp raises error 712 naming the built-in. A module that builds one deletes
// its line here and declares it in its own header.
#pragma once
#include "core/value.h"
// The handlers built already are declared by their modules.
#include "core/store_builtin.h"
#include "lang/event.h"
#include "lang/filecmd.h"
#include "lang/frame.h"
#include "lang/indexfield.h"
#include "lang/keyrule.h"
#include "lang/statement.h"
#include "lang/time.h"
#include "window/keyboard.h"
#include "window/window.h"

#define BUILTIN_PARAMS_0
#define BUILTIN_PARAMS_1 quax*
#define BUILTIN_PARAMS_2 quax*, quax*
#define BUILTIN_PARAMS_3 quax*, quax*, quax*
#define BUILTIN_PARAMS_4 quax*, quax*, quax*, quax*
#define BUILTIN_PARAMS_5 quax*, quax*, quax*, quax*, quax*
#define BUILTIN_PARAMS_7 quax*, quax*, quax*, quax*, quax*, quax*, quax*

// X(handler, name in the error, argument count)
#define BUILTIN_PENDING(X)                                                                        \
    X(arr_builtin_ins, "Arr:Ins", 3)                                                              \
    X(arr_builtin_del, "Arr:Del", 3)                                                              \
    X(arr_builtin_dir, "Arr:Dir", 3)                                                              \
    X(arr_builtin_len, "Arr:Len", 1)                                                              \
    X(arr_builtin_pick, "Arr:Pick", 7)                                                            \
    X(arr_builtin_printers, "Arr:Printers", 0)                                                    \
    X(arr_builtin_sort, "Arr:Sort", 3)                                                            \
    X(char_builtin_print, "Char:Print", 2)                                                        \
    X(class_builtin_translate, "Class:Translate", 2)                                              \
    X(file_builtin_append, "File:Append", 1)                                                      \
    X(file_builtin_create, "File:Create", 1)                                                      \
    X(file_builtin_map, "File:Map", 5)                                                            \
    X(file_builtin_moveto, "File:MoveTo", 3)                                                      \
    X(file_builtin_load, "File:Load", 1)                                                          \
    X(file_builtin_ok, "File:Ok", 1)                                                              \
    X(file_builtin_print, "File:Print", 2)                                                        \
    X(file_builtin_read, "File:Read", 4)                                                          \
    X(file_builtin_write, "File:Write", 5)                                                        \
    X(file_builtin_save, "File:Save", 2)                                                          \
    X(quax_builtin_pack, "Quax:Pack", 0)                                                          \
    X(quax_builtin_printer, "Quax:Printer", 1)                                                    \
    X(quax_builtin_rebuild, "Quax:Rebuild", 0)                                                    \
    X(quax_builtin_sound, "Quax:Sound", 2)                                                        \
    X(entry_quax_system, "Quax:System", 1)                                                        \
    X(line_builtin_del, "Line:Del", 1)                                                            \
    X(line_builtin_inp, "Line:Inp", 5)                                                            \
    X(line_builtin_ins, "Line:Ins", 1)                                                            \
    X(line_builtin_out, "Line:Out", 5)                                                            \
    X(line_builtin_rel, "Line:Rel", 0)                                                            \
    X(msg_builtin_add, "Msg:Add", 0)                                                              \
    X(num_builtin_abs, "Num:Abs", 1)                                                              \
    X(num_builtin_exp, "Num:Exp", 1)                                                              \
    X(num_builtin_int, "Num:Int", 1)                                                              \
    X(num_builtin_log, "Num:Log", 1)                                                              \
    X(num_builtin_max, "Num:Max", 2)                                                              \
    X(num_builtin_min, "Num:Min", 2)                                                              \
    X(num_builtin_minmax, "Num:MinMax", 3)                                                        \
    X(num_builtin_pow, "Num:Pow", 2)                                                              \
    X(num_builtin_rand, "Num:Rand", 2)                                                            \
    X(num_builtin_sqrt, "Num:Sqrt", 1)                                                            \
    X(rep_builtin_add, "Rep:Add", 7)                                                              \
    X(str_builtin_aft, "Str:Aft", 2)                                                              \
    X(str_builtin_at, "Str:At", 3)                                                                \
    X(str_builtin_atchar, "Str:AtChar", 2)                                                        \
    X(str_builtin_atcut, "Str:AtCut", 2)                                                          \
    X(str_builtin_atdel, "Str:AtDel", 3)                                                          \
    X(str_builtin_atput, "Str:AtPut", 3)                                                          \
    X(str_builtin_atset, "Str:AtSet", 4)                                                          \
    X(str_builtin_in, "Str:In", 2)                                                                \
    X(str_builtin_ind, "Str:Ind", 1)                                                              \
    X(str_builtin_len, "Str:Len", 1)                                                              \
    X(str_builtin_npad, "Str:NPad", 2)                                                            \
    X(str_builtin_pad, "Str:Pad", 2)                                                              \
    X(str_builtin_print, "Str:Print", 2)                                                          \
    X(str_builtin_put, "Str:Put", 1)                                                              \
    X(str_builtin_putline, "Str:PutLine", 1)                                                      \
    X(str_builtin_rpad, "Str:RPad", 2)                                                            \
    X(to_builtin_ascii, "To:Ascii", 1)                                                            \
    X(to_builtin_caps, "To:Caps", 1)                                                              \
    X(to_builtin_char, "To:Char", 1)                                                              \
    X(to_builtin_lcs, "To:Lcs", 1)                                                                \
    X(to_builtin_num, "To:Num", 2)                                                                \
    X(to_builtin_str, "To:Str", 4)                                                                \
    X(to_builtin_ucs, "To:Ucs", 1)                                                                \
    X(trace_builtin_on, "Trace:On", 0)                                                            \
    X(trace_builtin_off, "Trace:Off", 0)                                                          \
    X(trace_builtin_do, "Trace:Do", 0)                                                            \
    X(trace_builtin_end, "Trace:End", 0)                                                          \
    X(trace_builtin_add, "Trace:Add", 1)                                                          \
    X(trace_builtin_del, "Trace:Del", 1)                                                          \
    X(win_builtin_block, "Win:Block", 2)                                                          \
    X(win_builtin_repl, "Win:Repl", 3)                                                            \
    X(win_builtin_srch, "Win:Srch", 2)

#define BUILTIN_DECLARE_PENDING(handler, name, count) quax* handler(BUILTIN_PARAMS_##count);
BUILTIN_PENDING(BUILTIN_DECLARE_PENDING)
#undef BUILTIN_DECLARE_PENDING
