// The store: writing values into record files.
//
// Three kinds of value are stored, each in a record format of its own:
//   long value  (more than 8 data bytes, not a record): an 8-byte head and the data bytes, stored
//               once per file; a 'z' index entry (obj "hash", att the sign-extended 16-bit byte
//               hash) leads from the hash to every record with that hash;
//   structure   one record: an 18-byte record head, the first 16 bytes of its line_record, its
//               word entries, and its text (or a single 0 byte);
//   text        pages of at most 2048 bytes: the record head, the lines each ended by CR LF, a NUL.
//               Page 0 is the text's own record; page n >= 1 is found through a '|' index entry
//               (obj page 0's record number, att n, ptr page n's record number).
// Every writer builds its record in the shared record buffer (6144 bytes) and is done with it
// before it inserts an index entry, because an insertion that makes a page overwrites the buffer.
// While a value is written the job's current file is its file, and it is restored afterwards.
// Loading is core/load.h; releasing, deleting and line edits core/release.h.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#include "core/line.h"
#include "core/value.h"


// --- The on-disk record heads --------------------------------------------------------------------
inline constexpr uint32_t STORE_BUFFER = 6144;     // the record buffer
inline constexpr uint32_t STORE_HEAD = 18;         // record head of structures and text pages
inline constexpr uint32_t STORE_LONG_HEAD = 8;     // head of a long-value record
inline constexpr uint32_t STORE_ENTRIES_AT = 34;   // a structure's entries
inline constexpr uint32_t STORE_PAGE_MAX = 2048;   // a text page is cut before it passes this
inline constexpr uint32_t STORE_PAGE_HALF = 1024;  // ... at the first line that passed this
inline constexpr uint8_t STORE_MARK = 0x22;        // byte 1 of every record the store writes
inline constexpr uint8_t PAGE_STRUCTURE = 0, PAGE_TEXT = 1, PAGE_TEXT_COPY = 3;

#pragma pack(push, 1)
struct record_header {
    uint8_t one;         // 1 (0 in records written back by unpack)
    uint8_t mark;        // 0x22
    uint16_t length;     // record length, head included
    uint8_t kind;        // the value's kind flags: & 0x3F structure, & 0x2F text page
    uint8_t size;        // the value's size byte (32)
    uint8_t page_kind;   // PAGE_*
    uint8_t zero;
    uint16_t lines;      // text pages: lines in the page (its CR count); structures 0
    uint32_t page;       // page number (0 for page 0 and for structures)
    int32_t extra;       // page 0: the text's line count; later pages: page 0's record number;
                         // structure: the line_record's line count
};
#pragma pack(pop)
static_assert(sizeof(record_header) == STORE_HEAD);

// --- The address fields of a value ---------------------------------------------------------------
inline int32_t store_record_number(const quax* v) { return q_int(v); }
inline uint16_t store_line_number(const quax* v) { uint16_t n; std::memcpy(&n, v->data + 4, 2); return n; }
inline int16_t store_file_number(const quax* v) { int16_t n; std::memcpy(&n, v->data + 6, 2); return n; }
inline void store_set_record_number(quax* v, int32_t n) { std::memcpy(v->data, &n, 4); }
inline void store_set_line_number(quax* v, uint16_t n) { std::memcpy(v->data + 4, &n, 2); }
inline void store_set_file_number(quax* v, int16_t n) { std::memcpy(v->data + 6, &n, 2); }

// Switches the current job's record file for the length of a scope (nothing for file 0).
struct store_file_switch {
    int16_t saved;
    bool switched;
    explicit store_file_switch(int16_t file);
    ~store_file_switch();
    store_file_switch(const store_file_switch&) = delete;
    store_file_switch& operator=(const store_file_switch&) = delete;
};

// The record buffer (allocated on first use when the record files have not made it).
uint8_t* store_buffer();
// The resident value of a value without loading it: a heap value itself, what an in-memory value
// points to, or the record cache's copy of a stored one. Null when none is in memory.
quax* store_resident(quax* v);

// --- Module state --------------------------------------------------------------------------------
extern int16_t store_temporary_counter; // numbers of values made while no record file is current
extern bool store_nested;               // a structure is stored because one that refers to it is
extern bool store_detaching;            // the global structure is being detached

// --- Writers -------------------------------------------------------------------------------------
// Writes a value that needs it, in its own file: a long value held in memory, a structure or the
// text of a top line that is held in memory or changed. Any other line only loses its changed flag.
void store_save_value(quax* v);
void store_write_structure(bool cache, quax* s);
void store_save_text(quax* line);
// Writes the pages of a text from the page holding line on; gives the next line held in memory
// after the pages written, or null.
quax* store_write_text(quax* line);
// Writes one page from the record buffer (length 0: measure the text after the head).
void store_write_text_page(uint16_t page, uint16_t length, uint16_t record_flags, int32_t line_count,
                           uint8_t* buffer, quax* text);
// Rereads a page, sets its page number and page-0 field, adds the change to its line count.
void store_update_page_header(uint32_t page, int32_t change, record_address* address, int32_t page0);
// Reads the next page of a stored text (its line number counts the pages) into the buffer, NUL
// ended; when no page is left the value's kind flags become 0.
void store_read_next_page(quax* text, uint8_t* buffer);
// Reads a record into the record buffer; with length 6144 the rest of the buffer is zeroed. False
// (error 137 raised) when the record cannot be read at all.
bool store_read_record(uint16_t length, record_address* address);
void store_write_long_value(quax* v);
void store_prepare_value(int16_t file, quax* x, word_entry* entry, quax* s);
// A reference to the structure s itself, cleared when s was written, made whole again.
void store_restore_self(quax* x, quax* s);
void store_number_temporary(quax* v);
void store_detach_global();
// The memory flush's steps of the store: the global structure, and the temporary counter.
void store_save_global();
void store_reset_resident();

// --- Pages ---------------------------------------------------------------------------------------
// CRs in a page's text.
uint16_t store_count_page_lines(const char* text);
// Byte offset of line n of a page's text (after n CRs, the LF skipped).
uint32_t store_page_line_offset(const char* text, uint32_t n);
// The page holding a line of a stored text: 0 for a text held only in memory, one past the last
// page when the line lies beyond.
uint32_t store_page_of_line(quax* line);
// The record number of page n of a text whose page 0 is record page0 (0 when there is none).
int32_t store_page_record(int32_t page0, uint32_t n);
// Puts or removes the index entry of page n >= 1.
void store_page_entry(bool insert, int32_t page0, uint32_t n, int32_t record);

// --- Array blocks ---------------------------------------------------------------------------------
// An array's elements outside 0 to 15 lie in blocks of 16, each a structure record of the array's
// file found through an index entry of kind 'z': obj the array's record number, att the block
// number (index >> 4), ptr the block's record number. Both work on the job's current file.
// The record number of block b of the array whose record is array (0 when there is none).
int32_t store_array_block(int32_t array, int32_t b);
// Puts or removes the index entry of block b.
void store_array_block_entry(bool insert, int32_t array, int32_t b, int32_t record);
// Every block of the array as (block number, record number), in index order.
std::vector<std::pair<int32_t, int32_t>> store_array_blocks(int32_t array);
