// What the source files need of pieces that are not built yet, under the names those pieces give
// them. lang/source_seams_stub.cpp stands in for each until its own module lands; the declarations
// then move to that module's header.
#pragma once
#include <cstdint>
#include "core/value.h"

// Arrays: a new empty array, and the entry value of element i (made when missing).
quax* arr_new();
quax* arr_get_element(int32_t index, quax* array);

// The window system: the message window of reading and writing source files (row 0, column 0,
// 10 lines of 40 columns), a line written to the current window, and its closing.
void win_open_message(const char* text);
void win_write_line(const char* text);
void win_close_message();

