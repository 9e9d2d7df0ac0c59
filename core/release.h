// Releasing and deleting values, storing at a file level, and line edits of stored texts.
//
// A value ends in one of three ways: freed (its memory; a stored record also loses its record),
// deleted (record, index keys and, for a text, every page), or kept because the global structure,
// a job or a window still refers to it. A record that the record cache holds is never released
// from under the cache: its memory is emptied and its address cleared, which frees its slot.
// Lines are inserted into and deleted from stored texts page by page, at most 50 per step, so a
// large text is never loaded whole for an edit.
#pragma once
#include <cstdint>
#include "core/value.h"

void store_free_value(quax* v);
// 1 when the value was kept because something still refers to it.
int store_delete_value(quax* v);
void store_delete_members(quax* s);
void store_delete_text(quax* line);
// Drops the empty lines at the end of a text, down to the given line. Gives the top line.
quax* store_trim_text(quax* line);
// store_move_text (the target receives the source's lines; the source is deleted, the target
// stored; 1 when moved) is declared by its callers, lang/element.h among them.
// Value equality; two long texts of different files compare by content without regard to case.
int store_values_equal(quax* a, quax* b);
// Stores a value held only in memory in that file and puts the reference back into the value.
void store_save_at_level(int16_t file, quax* v);
void store_save_in_swap(quax* v);
// Inserts count empty lines (count > 0) or deletes -count lines at a line of a stored text.
quax* store_insert_lines(int16_t count, quax* line);
// One step of store_insert_lines, n within -50 .. 50.
void store_edit_stored_lines(int16_t n, quax* line);
// Frees a record's text and entries; count 0, address 0 (a dead record the cache lets go).
void store_free_record_memory(quax* rec);
// Frees the record-cache copies of lines first .. last of the value's text.
void store_free_cached_lines(int32_t first, int32_t last, quax* v);
// A long value that names the old record is changed to name the new one; true when changed.
bool store_replace_reference(quax* v, int32_t old_record, int32_t new_record);
