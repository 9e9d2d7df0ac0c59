// Parsing lines into word entries, and reading single words.
//
// A line is parsed lazily: the first time its words are needed its text is cut into word_entry
// slots (core/line.h), and the entries are dropped again when its text changes. The tokenizer
// knows words, strings, braces, numbers, class parts and comments; operators stay single
// characters here («<=» is «<» and «=»), the line preparation joins them.
#pragma once
#include <cstdint>
#include "core/line.h"
#include "core/value.h"

// Word kinds, as Word:Type reports them.
enum word_kind : int {
    WORD_PLAIN = 1,  // "quax"
    WORD_STRING = 2, // "string"
    WORD_PUNCT = 3,  // "punctuation"
    WORD_FUNCTION = 4, // "function": a built-in
    WORD_METHOD = 5, // "method"
    WORD_NUMBER = 6, // "number"
};
// The name of a word kind ("quax" for 1, "string", ...); null outside 1-6.
const char* word_kind_name(int kind);
// A word character: A-Z, a-z, digits, '_', every byte below 0x20 and above 0x7E.
bool word_is_char(uint8_t c);

// Parses the line's text into entries when it has a text and no entries; else does nothing.
// With numbers set, numeric words become integers or doubles; otherwise every word stays text.
void word_parse_line(bool numbers, quax* line);
// Appends one entry to the line being parsed (inside word_parse_line only): the value is the text
// from value_start to value_end, the class part the NUL-terminated text at class_start (or none).
// 0 when the word was dropped (more than 256 words).
int word_add_entry(char* value_start, char* value_end, char* class_start, uint8_t flags);
// Before words are read: a prepared line loses its entries, an unparsed one is parsed with number
// recognition off. Words read through word_get are always the raw words of the text.
void word_ensure_parsed(quax* line);
// Frees the entries of a line of a text (other records keep theirs).
void word_drop_entries(quax* line);

// Entry index of a line, a structure or an array. Selectors: 'v' the value, 'c' the class part
// (resolved memory copies); 'V', 'C' the place inside the entry itself; 'T' the kind as an
// integer, 't' its name. A value that is no record is read as a one-line text of its text
// (then 'V' and 'C' give null: the place would not outlive the call). Null outside the line.
quax* word_get(int index, char selector, quax* v);
// The first entry from start whose class part (selector 'c') or value (any other) equals name
// without regard to case. The index found, or the count, goes into the line's cursor; the result
// is that entry (one past the last when none matched). Null for a value that is no record.
word_entry* word_find_entry(int start, char selector, quax* name, quax* line);
// The kind of an entry (1-6).
int word_kind_of(word_entry* e);
// The kind of an entry as a value: selector 'T' an integer, any other its name.
quax* word_type(char selector, word_entry* e);
