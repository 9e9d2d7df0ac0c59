// Keys and rules: the classes Key and Rule, through which programs use the index of the current
// data file directly.
//
// A program fills an object of the class "rule" (obj att prob val ptr str fnd klen type) with the
// parts of an index entry and adds, finds, steps through or deletes entries with it. A rule is an
// entry of kind "type" holding obj, att and val with a priority ("prob": higher sorts first among
// entries that agree before it); a key is an entry of kind "type" | 0x80 holding obj and a key text
// ("str", at most 19 characters, lower-cased). Both point at a value through "ptr". A search
// matches over "klen" parts (0 the kind, 1 up to obj, 2 up to att or the key text, 3 up to val,
// else the whole key), sets "fnd" and copies the entry found back into the object, so that the
// next and previous steps go on from it.
#pragma once
#include "core/value.h"

// The one body of the ten built-ins: an operation name "keyadd", "keyfind", "keynext", "keyprev",
// "keydel", "ruleadd", "rulefind", "rulenext", "ruleprev" or "ruledel" (a name beginning with 'k'
// selects keys and its 4th letter the operation, else its 5th; 'a' add, 'f' find, 'n' next,
// 'p' previous, anything else delete). The rule object, or null when it resolves to null.
quax* rule_dispatch(const char* operation, quax* rule);

quax* key_builtin_add(quax* rule);   // Key:Add
quax* key_builtin_del(quax* rule);   // Key:Del
quax* key_builtin_find(quax* rule);  // Key:Find
quax* key_builtin_next(quax* rule);  // Key:Next
quax* key_builtin_prev(quax* rule);  // Key:Prev
quax* rule_builtin_add(quax* rule);  // Rule:Add
quax* rule_builtin_del(quax* rule);  // Rule:Del
quax* rule_builtin_find(quax* rule); // Rule:Find
quax* rule_builtin_next(quax* rule); // Rule:Next
quax* rule_builtin_prev(quax* rule); // Rule:Prev
