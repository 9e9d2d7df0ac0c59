// What the source files need of pieces that are not built yet, under the names those pieces give
// them. lang/source_seams_stub.cpp stands in for each until its own module lands; the declarations
// then move to that module's header.
#pragma once
#include <cstdint>
#include "core/value.h"

// The store: one page of a text from a buffer (length 0: measure), a page header's line count,
// and the pages of a stored text read back one by one (its line number counts the pages; when none
// is left its kind flags become 0).
void store_write_text_page(uint16_t page, uint16_t length, uint16_t record_flags, int32_t line_count,
                           uint8_t* buffer, quax* text);
void store_update_page_header(uint32_t page, int32_t change, record_address* address, int32_t page0);
void store_read_next_page(quax* text, uint8_t* buffer);
// The store: every line and page of a text deleted.
void store_delete_text(quax* line);

// File maps: closes what was opened under a name.
void fmap_release_file(const char* name);


// Arrays: a new empty array, and the entry value of element i (made when missing).
quax* arr_new();
quax* arr_get_element(int32_t index, quax* array);

// The window system: the message window of reading and writing source files (row 0, column 0,
// 10 lines of 40 columns), a line written to the current window, and its closing.
void win_open_message(const char* text);
void win_write_line(const char* text);
void win_close_message();
