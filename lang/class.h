// Classes: finding a class's definition line, its elements and parents, and the text of a method
// by class and method name.
//
// A class is a line of words: word 0 is «class:name», the other words are its element names, and
// a word «parent:other» names a parent class. Class lines come from the declarations of the
// built-in table (define_class) or from the data files, where each class is stored as the method
// of the class "class" that bears the class's name. The default class `quax` is no line: every
// element name belongs to it, and method searches fall back to it.
//
// Names are compared without regard to case. Parent chains are followed with a record of the
// classes met, so a cycle ("class:a parent:a") ends: a class met twice counts as not found.
#pragma once
#include "core/line.h"
#include "core/value.h"

// The definition line of a class, or null. The default class name gives the default class word
// (no record). Quiet 1: nothing is raised when the class is not found; otherwise error 708.
quax* class_find(int quiet, quax* name);
// The definition line of the class a value names (error 708 when there is none). The slot is
// where the system kept a reference to the line; here the one-entry class cache serves instead,
// so a changed or removed class line is never used.
quax* class_ref_resolve(quax* name, quax* slot);
// The class line of an entry's class part: applied to entry 0 of a structure, its class.
quax* class_of_structure(word_entry* entry);
// The class name (word 0's value) of the class an entry's value names; null when none.
quax* class_parent_name(word_entry* entry);
// 1 when the class line or one of its parents declares the element (null: «quax»). When out is
// given and null, it receives the matching word's class part (the element's declared class).
int class_has_element(quax* out, quax* element, quax* class_line);
// Forgets the one-entry class cache (the memory flush, and a class line replaced).
void class_clear_cache();

// The text of a method of a class in the data files 2 up to the file counter, first found wins.
// A null class means the default class; a null method gives null.
quax* method_find_in_files(quax* class_value, quax* method_value);
// The text of a method, following parents: the class itself, then breadth first its direct
// parents, then depth first each parent's ancestors. The default class is not tried here unless
// the class is null.
quax* method_find(quax* class_value, quax* method_value);
