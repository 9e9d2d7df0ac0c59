// Elements of structures by name, and the global structure.
//
// A structure is a record value whose entry 0 carries the class name in its class part and
// whose entries 1 and up are its elements: the element name in the class part, the value in the
// value. Names are compared without regard to case. Strict mode (on only inside qgetqptr and
// qputqptr) accepts only elements that the structure's class declares.
//
// The global structure ("Quax:Global") is one structure of the default class, made on first use
// and kept for the whole run in the swap file; the system keeps its state in its members ("args",
// "path", "debugfile", "debugmode", "errnum", "errdos", "errline", "errmsg").
#pragma once
#include <cstdint>
#include "core/line.h"
#include "core/value.h"

extern bool element_strict;
extern quax* global_structure; // null until Quax:Global first makes it

// The entry of a structure that holds the element, or null. With class_check given the element
// must belong to the structure's class (and is appended when missing); out receives its declared
// class. A missing element is appended in strict mode when the class declares it; otherwise it
// gives null (warning 20707 in the strict and class-check modes).
word_entry* element_get(quax* structure, quax* name, quax* class_check);
// Stores a value in an element, appending it when missing (in strict mode only when the class
// declares it, else warning 20707). A stack frame raises 705 and is stored all the same.
void element_put(quax* structure, quax* name, quax* value);

// Translated code's element access, in strict mode.
extern "C" quax* qgetqptr(quax* structure, const char* name);
extern "C" void qputqptr(quax* structure, const char* name, quax* value);
// The same without strict mode: a missing element gives null (0) and nothing is appended.
quax* class_get_value(quax* structure, const char* name);
int16_t class_get_int(quax* structure, const char* name);
char* class_get_string(quax* structure, const char* name);
void class_put_int(int16_t n, const char* name, quax* structure);
void class_put_string(const char* text, const char* name, quax* structure);
void class_put_value(quax* value, const char* name, quax* structure);
// An element of the current window's structure (nothing without a current window).
void class_put_window_element(const char* name, quax* value);

// Copies elements from source to destination (class: all, or only the elements it declares; a
// null source clears them). 1 on success.
int struct_move(quax* destination, quax* source, quax* class_name);

// Built-ins: Quax:Global and Mem:Ptr (the global structure), Quax:Move (from, to, class).
quax* element_quax_global();
quax* element_quax_move(quax* from, quax* to, quax* class_name);

// Members of the global structure that start-up and error reporting set.
void global_set_int(const char* member, int32_t value);
void global_set_text(const char* member, const char* text);
// A member of the global structure (its memory copy), or null.
quax* global_get(const char* member);

// What element access needs of the window system (lang/window_member_stub.cpp until windows are
// built): the structure of the current window of the current job, or null; a member refreshed
// from the window before it is read; the window told of a member before it is stored.
quax* win_current_structure();
void win_get_member(word_entry* entry);
void win_set_member(word_entry* entry, quax* value);
// What Quax:Move needs of the store (core/release.cpp): the lines of the source text moved onto
// the destination text; 1 when moved.
int store_move_text(quax* source, quax* destination);
