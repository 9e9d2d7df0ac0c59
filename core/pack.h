// Pack, unpack and rebuild: the live contents of a record file written to its pack file and read
// back with new, dense record numbers.
//
// A record file only grows: freed blocks are reused, never given back, and records keep the
// numbers they were first given. Packing writes every structure and every text that something
// refers to into a text file of the same name with the extension ".qpk", in record order;
// unpacking empties the record file and writes the records back, redirecting every reference
// between them; a rebuild is a pack, an unpack and a pass that re-indexes the method texts and
// re-creates the index keys of the objects. One driver, pack_driver, runs both and shows the
// progress in a small window.
//
// The pack file is lines ended by CR LF, one group of lines per record written, then a 21-byte
// trailer ("Count:" referenced "/" written, blanks to 20 characters, Ctrl-Z):
//   QuaxData:"old,34,length,kind,size,page kind,lines,page,extra,referenced"
//   the body of a text page: its bytes after the 18-byte head, raw; or for a structure
//     Struct:"count,cursor,capacity,flags,first operand,indent,line count"  and one line per entry
//   an empty line.
// An entry line is a name part and a value part: "  name:" or "  (block,line,kind,size):" or
// "  :", then "\"text\"" or "(block,line,kind,size)" or nothing.
//
// What the plain format cannot carry is carried so that an ordinary file stays byte for byte
// what the format gives:
//   - a text that holds a line end (CR, LF), a Ctrl-Z, or that would be misread as a name (a ':',
//     a leading '\', blanks at either end) is written in the escaped form: a '\' before the text
//     (name: "  \text:", value: "\\\"text\""), each such byte inside it written '\' and two hex
//     digits;
//   - the pages of a text after its first, and the first pages of method texts (reached only
//     through the index), are written too and marked referenced; a later page's extra field names
//     its first page, and its index entry is made again after the unpack;
//   - an element block of an array is marked referenced together with its array, and its page
//     field (0 in every structure) carries the block's number, so its index entry is made again.
// Any error on the way makes the step fail: a rebuild empties the record file only after a pack
// that wrote every record, and the first error is reported when the driver ends.
#pragma once
#include <cstdint>
#include <string>
#include "core/line.h"
#include "core/value.h"

struct buffered_file;

// (old record number, new record number) of a referenced record.
struct pack_pair {
    int32_t old_number;
    int32_t new_number;
};

// The pair table of an unpack: filled in record order; a pair whose old number is 0 ends it.
struct pack_table {
    pack_pair* pairs;  // referenced x 8 bytes, tag "XRFB"
    int32_t capacity;
    int32_t filled;
    bool ascending;    // the old numbers came in rising order (a binary search finds them)
};

// The first error met by the last pack or unpack (0 when none): errors on the way are cleared so
// that the work goes on where it may, and the driver reports this one when it ends.
extern int16_t pack_error_number;
extern char pack_error_message[80];

// The built-ins Quax:Pack and Quax:Rebuild: the true value on success, else null.
quax* quax_builtin_pack();
quax* quax_builtin_rebuild();

// Packs ('p') or rebuilds ('r') the current job's record file. True on success.
bool pack_driver(char mode);
// Writes the current job's record file to its pack file; true when every record was written.
bool pack_write();
// Reads the pack file back into the current job's record file; true on success.
bool pack_read();
// One pass over the open pack file: the record file emptied, every record written back. With a
// table that is being filled (filling) the pairs are appended; with a filled one references are
// resolved. False when a record could not be written.
bool pack_read_pass(buffered_file* f, pack_table* table, bool filling);
// Re-indexes the method texts and re-creates the index keys of the stored objects.
void pack_after_unpack();

// The pack file's name for the current job's record file (empty when there is none).
void pack_file_name(char* out);

// --- The lines of a pack file ---------------------------------------------------------------------
// A header line: the 18-byte record head into buffer and the old record number (0 when the record
// is not referenced), and the page field into *page. False when the line is none.
bool pack_parse_header(const char* line, uint8_t* buffer, int32_t* old, int32_t* page);
// A "  Struct:" line into the work copy's first 16 bytes.
bool pack_parse_struct(const char* line, line_record* work);
// An entry line into the slot. References are resolved through the table when it is given.
bool pack_parse_entry(const char* line, word_entry* slot, const pack_table* table);
// The number after the next comma (0 when there is none); the cursor moves past that comma, or
// becomes null.
int32_t pack_next_field(const char** cursor);
// The new number of an old record number, 0 when the table has none.
int32_t pack_lookup(const pack_table* table, int32_t old);

// The entry line of a structure's entry (its name and value readied for writing).
std::string pack_entry_line(word_entry* e);
// Undoes the escapes of the escaped form in place; text begins after its leading '\'.
void pack_unescape(char* text);

// --- The progress window -------------------------------------------------------------------------
void pack_progress_title(const char* title, int32_t total);
void pack_progress(int32_t count);
void pack_progress_done();
