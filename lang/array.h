// Arrays: structures whose elements are addressed by a 32-bit index, 1 for the first.
//
// An array is a structure record with the array mark (QK_SUB beside QK_RECORD). Entry 0 holds its
// class. In the small form element i (1 to 15) is entry i and the entry count is the highest
// element + 1. The first use of an index outside 0 to 15 turns it into the large form: 20
// entries, entries 1 to 15 still the elements 1 to 15, entry 18 the highest index above 15 ever
// used (an integer), entry 19 the largest magnitude of a negative index ever used; 16 and 17 stay
// unused. The large form is exactly an entry count of 20 or more.
//
// Elements outside 0 to 15 live in blocks of 16: block b = index >> 4 holds elements 16b to
// 16b + 15 in its entries 0 to 15. A block is a structure record with the array mark, stored in
// the array's data file (an array held only in memory is first stored in the swap file), whose
// line count holds the array's record number; the index finds it through an entry of kind 'z'
// (obj the array's record number, att b, ptr the block's record number). The last block found is
// kept in a one-entry cache, cleared by every memory flush.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

inline constexpr int ARR_BLOCK = 16;      // elements of one block
inline constexpr uint16_t ARR_LARGE = 20; // entries of an array in the large form
inline constexpr int ARR_HIGH_ENTRY = 18; // the highest index above 15 ever used
inline constexpr int ARR_LOW_ENTRY = 19;  // the largest magnitude of a negative index ever used

// A new empty array held in memory, also kept as the local "_Arr" of the current frame so that it
// lives as long as the running method.
quax* arr_new();
// The structure that holds element *index of the array (the array itself or one of its blocks),
// *index replaced by the entry within it. An array held only in memory is stored in the swap file
// first; result_slot, when given, then receives its new reference. With a null index only the
// block cache is cleared. Null when the block cannot be had (no record file to keep it in).
quax* arr_locate_element(int32_t* index, quax* array, quax* result_slot);
// The entry value of an element, made when missing; null for a null array.
quax* arr_get_element(int32_t index, quax* array);
// The number of elements: 0 for null, 1 for a value that is no structure, entry 18 for the large
// form, the entry count less the class entry for any other structure (a line of a text has none).
int32_t arr_length(quax* v);
// Inserts count empty elements before position (count > 0) or removes -count elements from it.
// The array, a new one for a value that is no top structure (null when removing); error 606 for
// a structure that is no array.
quax* arr_shift(int32_t position, quax* array, int32_t count);
// The text of a value, or of the result of the method or built-in named by command applied to it.
std::string arr_apply_command(quax* value, const char* command);
// Sorts the array in place by arr_apply_command of each element; descending when the direction
// begins with 'd' or 'D'. A value that is no array is given back unchanged.
quax* arr_sort(quax* array, const char* command, const char* direction);
// Whether a file name is listed by Arr:Dir under the exclusion list (extensions, comma separated).
bool arr_dir_filter(const char* name, const char* exclude);
// The block cache is cleared (the memory flush and the store call it when blocks may have gone).
void arr_reset_cache();

// Built-ins of the class Arr: the language arguments first argument first.
quax* arr_builtin_ins(quax* array, quax* position, quax* count);     // Arr:Ins
quax* arr_builtin_del(quax* array, quax* position, quax* count);     // Arr:Del
quax* arr_builtin_len(quax* array);                                  // Arr:Len
quax* arr_builtin_sort(quax* array, quax* command, quax* direction); // Arr:Sort
quax* arr_builtin_dir(quax* pattern, quax* exclude, quax* width);    // Arr:Dir
quax* arr_builtin_printers();                                        // Arr:Printers
quax* arr_builtin_pick(quax* array, quax* show, quax* title, quax* row, quax* col, quax* rows,
                       quax* first); // Arr:Pick
