// The Word and Class built-ins: the words of a line read and changed as data.
//
// Every handler converts its index with qtoi and hands the work to word_dispatch, which chooses
// the operation by the letters of its name. Indexes are 1-based for the language; an index
// below 1 gives null and changes nothing. A value that is not a line is read as a one-line text
// made for the call, so changes to it do not last.
#pragma once
#include "core/value.h"

// The operation ("wordat", "wordatcut", "wordatdel", "wordatput", "wordin", "wordlen",
// "wordtype", "classat", "classatput", "classin") on the line; its result, or null.
quax* word_dispatch(int index, int count, const char* operation, quax* value, quax* line);

quax* word_builtin_at(quax* line, quax* n);                  // Word:At
quax* word_builtin_atcut(quax* line, quax* n);               // Word:AtCut
quax* word_builtin_atdel(quax* line, quax* n, quax* count);  // Word:AtDel
quax* word_builtin_atput(quax* line, quax* n, quax* value);  // Word:AtPut
quax* word_builtin_in(quax* line, quax* word);               // Word:In
quax* word_builtin_len(quax* line);                          // Word:Len
quax* word_builtin_type(quax* line, quax* n);                // Word:Type
quax* class_builtin_at(quax* line, quax* n);                 // Class:At
quax* class_builtin_atput(quax* line, quax* n, quax* value); // Class:AtPut
quax* class_builtin_in(quax* line, quax* name);              // Class:In
