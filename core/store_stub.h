// What lines and texts need of the store (storing, freeing and trimming values) until the store
// is built; core/store_stub.cpp stands in for it and does only what values held in memory need.
#pragma once
#include "core/value.h"

// Writes a value that needs it in its own file; from then on its data bytes name its record.
void store_save_value(quax* v);
// Frees the value's memory (and, once stored, its record).
void store_free_value(quax* v);
// Drops the lines without text at the end of line's text, down to line. Gives the top line.
quax* store_trim_text(quax* line);
