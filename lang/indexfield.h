// Indexed fields of structures: the keys that let a program find stored objects by the text of an
// element, and step through them in that order (Struct:Find, Struct:Next, Struct:Prev).
//
// A class marks an element as indexed by giving it the class part "index" in its definition
// («class:person index:name index:city age»); the n-th such word, counted from 0 over every line
// of the definition, is indexed element n. Each stored object of the class then has one key per
// indexed element whose text is not empty: an index entry of kind 0x81 + n, priority 100, obj the
// class name (lower case), key text the element's text (its first 19 characters, lower-cased),
// ptr the object. The keys follow the object through the store: added when it is first written,
// replaced for the elements whose text changed when it is written again, removed when it is
// deleted. Only objects of a data file (number 2 and up) are indexed; the swap file, arrays,
// records held only in memory, lines of texts, stack frames and the default class have no keys.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

// 'a' adds the keys of a newly stored object, 'c' replaces those of the elements whose text
// changed since the stored copy, 'd' removes the keys of the stored copy.
void rule_update_object_keys(char mode, quax* object);
// The name of the n-th indexed element of a class (from 0) into name; false when there is none:
// fewer indexed elements, the default class, or a class without a definition (found quietly).
bool rule_index_field(std::string* name, int n, quax* class_name);
// The text of a structure's element of that name (no class check), or of any other value itself,
// into text; false for a null name or value, and for an element the structure lacks.
bool rule_field_value(std::string* text, const char* element, quax* value);
// The number of the element among the indexed elements of the class into n (the first one when
// the element is null; n stays 0 when no indexed element has the name), and rule_field_value of
// it into text; false when there is no text.
bool rule_field_position(int* n, std::string* text, quax* class_name, quax* element, quax* value);
// Inserts ('a') or deletes ('d') the key of indexed element n of a stored object of the class.
// Nothing for a null or empty text. A delete removes only the object's own key of that text.
void rule_key_op(char op, int n, const char* class_name, const char* text, quax* object);
// The body of Struct:Find ('f'), Struct:Next ('n') and Struct:Prev ('p'): the object found, or
// null; the value's variable receives it too.
quax* struct_search(char op, quax* class_name, quax* element, quax* value);

quax* struct_builtin_find(quax* class_name, quax* element, quax* value); // Struct:Find
quax* struct_builtin_next(quax* class_name, quax* element, quax* value); // Struct:Next
quax* struct_builtin_prev(quax* class_name, quax* element, quax* value); // Struct:Prev
