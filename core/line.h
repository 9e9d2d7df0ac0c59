// Line records and word entries: the in-memory form of structures, text lines and stack frames.
//
// A record value is a heap quax of size 32 and kind QK_RECORD (QK_INDIRECT while it lives only in
// memory, when its bytes 0-3 point to itself; once stored its data bytes name its record). The 32
// bytes after the 10-byte header are a line_record; it points to an array of 22-byte word_entry
// slots and, for a line, to its characters. Every pointer field is a farptr into the far arena,
// so both layouts are exactly the bytes the store writes.
//
// This module makes, links and grows records and answers whether a structure still refers to a
// value (which decides whether the value may be deleted).
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/arena.h"
#include "core/value.h"

// Record flags (line_record::flags).
enum : uint16_t {
    LR_CHANGED = 0x01,       // changed since stored
    LR_TOP = 0x02,           // standalone, or the top line of a text
    LR_PREPARED = 0x04,      // prepared for the interpreter
    LR_TEXT_LINE = 0x08,     // a line of a text
    LR_PAGES_CHANGED = 0x10, // on a top line: lines were added, the pages must be rewritten
    LR_PAGE_COPY = 0x20,     // copied into stored text pages
    LR_FRAME = 0x80,         // a stack frame, or permanent
};

// Entry flags (word_entry::flags).
enum : uint8_t {
    WE_LITERAL = 0x01,  // literal or resolved
    WE_BUILTIN = 0x04,  // built-in call
    WE_METHOD = 0x08,   // method call
    WE_OPERATOR = 0x10, // operator
    WE_SELF = 0x20,     // the value refers to the structure itself (set while storing)
};

inline constexpr uint16_t LINE_MAX_ENTRIES = 256;

#pragma pack(push, 1)
struct line_record {
    uint16_t count;         // entries in use
    uint16_t cursor;        // entry found by the last search
    uint16_t capacity;      // entries the array can hold
    uint16_t flags;         // LR_ bits
    uint16_t first_operand; // first entry used as an operand slot (frames: named entries)
    uint16_t indent;        // leading blanks of the text
    int32_t line_count;     // top line of a text: the number of its last line (from 0)
    farptr top;             // the top line of the text (itself when standalone)
    farptr next;            // the next line of the text, or null
    farptr text;            // the characters, NUL-terminated (tag "Array Text"), or null
    farptr entries;         // the entry array (tag "Array Words"), or null
};
struct word_entry {
    quax value;    // the entry's value
    quax name;     // its class or element name
    uint8_t column; // column of the word in the line
    uint8_t flags;  // WE_ bits
};
#pragma pack(pop)
static_assert(sizeof(line_record) == 32);
static_assert(offsetof(line_record, line_count) == 12 && offsetof(line_record, top) == 16);
static_assert(offsetof(line_record, next) == 20 && offsetof(line_record, text) == 24);
static_assert(offsetof(line_record, entries) == 28);
static_assert(sizeof(word_entry) == 22);
static_assert(offsetof(word_entry, name) == 10 && offsetof(word_entry, column) == 20);
static_assert(offsetof(word_entry, flags) == 21);
// The part of a line_record stored with a structure: count to line count.
inline constexpr uint32_t LINE_STORED_HEAD = 16;

// --- Reaching the record of a value --------------------------------------------------------------
// The line_record of a loaded record value (its heap head).
inline line_record* line_of(quax* head) {
    return reinterpret_cast<line_record*>(reinterpret_cast<uint8_t*>(head) + VAL_HEADER);
}
// The loaded record value (heap head) a record value stands for: a heap head itself, an in-memory
// reference followed, a stored one resolved. Null for null and for a value that is no record.
quax* line_value(quax* v);
// line_of(line_value(v)), or null.
line_record* line_get(quax* v);
inline word_entry* line_entries(const line_record* r) { return far_as<word_entry>(r->entries); }
inline char* line_text(const line_record* r) { return far_as<char>(r->text); }
inline quax* line_top(const line_record* r) { return far_as<quax>(r->top); }
inline quax* line_next(const line_record* r) { return far_as<quax>(r->next); }
// Entry i of a record, or null when i is not below the count.
word_entry* line_entry(quax* rec, int i);
// The record is held only in memory (never stored).
inline bool line_in_memory(const quax* v) { return (v->kind & QK_INDIRECT) != 0; }

// --- Making and growing records ------------------------------------------------------------------
// A new record value of the given capacity and record flags, allocated with tag. A non-empty text
// is copied and the indent set. Without a previous line (or when it is no record) the record is
// standalone; otherwise it is linked after it as the next line of the same text.
quax* store_new_record(uint16_t capacity, uint16_t flags, const char* tag, const char* text,
                       quax* previous);
// Makes room for n entries. 1 when the record was null, already big enough or grown; 0 with error
// 334 when more than 256 entries are asked for (the record keeps its old array).
int store_grow_record(quax* rec, uint16_t n);
// Indent := the number of leading blanks of the record's text.
void store_set_indent(quax* rec);
// Puts a stored line into the record cache, merging it with a copy already there (which takes the
// new value's next line, its line count and, when it was its own top, itself as top; the new value
// is freed). Gives the value to use from now on.
quax* store_cache_record(quax* v);
// Set by the store while stored lines are read again after a page edit: merging a line into the
// record cache then exchanges the text pointers of the two copies.
extern bool store_page_editing;

// --- Reference search ----------------------------------------------------------------------------
// 1 when structure s, or a structure it refers to, refers to value v. Letters: 'a' any file for
// record references, 'f' any record number in the file, 'n' null every reference found instead
// of answering 1. Cycles end; nothing but the nulled references changes.
int store_find_reference(const char* letters, quax* v, quax* s);
// store_find_reference over the global structure, both jobs' return values and their stacks.
int store_find_reference_anywhere(const char* letters, quax* v);
// store_find_reference over the structures of every window of both jobs; a window showing v's
// text counts as a reference. With flag set the references in window structures are nulled.
int store_find_window_reference(uint8_t flag, quax* v);
