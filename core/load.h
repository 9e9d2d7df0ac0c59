// Loading stored values on demand and copying values between record files.
//
// A reference (a value whose data bytes hold a record number, a line number and a file number)
// is resolved through the record cache; on a miss the loader reads the record and makes the
// resident copy, which joins the record cache: a long value, a structure, or the lines of the
// text page that holds the line asked for. Every record read from a file is checked before it is
// used, so a damaged file gives an error and a null value, never an overrun.
#pragma once
#include <cstdint>
#include "core/line.h"
#include "core/value.h"

// Set while a text's empty tail is dropped: loading is suspended meanwhile.
extern bool store_trimming;

// The resident value for a reference, or null (errors 137, 404, 405, 408).
quax* store_load_value(quax* ref);
// A copy of the value usable in file `file` (stored there); file 0 makes a copy held only in
// memory and writes nothing. The value itself when it needs no copy; null on error 402.
quax* store_copy_to_file(int16_t file, quax* v);
// The value made usable at a file: a long value of another file is copied into it. A copy of the
// result goes to out when out is given.
quax* store_fetch_at_level(int16_t file, quax* out, quax* v);
// The line wanted when it lies up to 100 lines past the end of the text (the missing lines are
// appended), else null (error 408 beyond that).
quax* store_extend_text(int32_t line_count, quax* line, quax* top);
// Readies an entry of a structure just loaded: a reference to the structure itself is restored,
// and outside the swap file values that are not valid are cleared.
void store_prepare_entry(quax* s, word_entry* e);
// Clears a loaded value that is not valid (null, or a reference to record 0); a long value takes
// the structure's file number. Numbers are kept whatever their bytes.
void store_check_entry_value(quax* s, quax* x);
