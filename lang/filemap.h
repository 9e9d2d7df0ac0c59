// Data files and file maps: the outside files that programs read and write with the File
// built-ins (text files, files of fixed-length records, delimited, SDF and dBase III files).
//
// Each file name in use has one data_file_record (newest at the head of one global list): the open
// buffered file, the mode it is open with, the position kept while it is closed, and an optional
// file map, the class of the objects its records hold and, per field, the width in the record and
// the member of the object it fills. Files are opened on use and closed, keeping their position,
// when another mode is needed or handles run out; the records of a level are freed when that
// interpreter level is released.
//
// Record formats, chosen by the first letter of the map type without case:
//   'f', 's' (fixed, SDF)  the fields one after another, each exactly len characters: the member's
//                          text cut or padded on the right with blanks; read back stripped.
//   '3' (dBase III)        the same after the one-byte deletion flag that every dBase III record
//                          begins with (a blank: not deleted). The header is lang/dbase.h's.
//   'd' (dlm)              every field as "text", separated by commas. Quotes inside a value are
//                          not escaped: a value holding a quote followed by a comma does not
//                          read back whole. That is the format other programs of its kind read.
// Any other type (the list also accepts "base" and "e") formats and fills no fields.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "core/fileio.h"
#include "core/value.h"

inline constexpr uint32_t FMAP_RECORD_MAX = 6144; // the longest record a block read or write takes

// One field of a file map (tag "Map Field", freed "QFFF").
struct map_field {
    char dname[11];   // the field's name in a dBase III file, at most 10 characters
    char dtype[2];    // its type letter, upper-cased ('C', 'N', 'D', 'L', 'M' in dBase III)
    int16_t len;      // width in the record
    int16_t dec;      // decimal places (dBase III)
    char* member;     // the member of the object the field fills (own copy, tag "MAPF")
    map_field* next;
};

// One file name in use (tag "QFile Alloc", freed "QFF").
struct data_file_record {
    buffered_file* handle;        // the open file, null while closed
    char name[FIO_NAME_SIZE];     // the normalised name (full upper-case DOS path)
    char mode[4];                 // the mode it is open with ("" while closed)
    uint8_t ok;                   // 1 while the last read returned data
    int32_t level;                // the interpreter depth that owns the record
    int16_t job;                  // the job that made it
    int32_t saved_position;       // kept while closed; -1 when none
    char map_type[6];             // "dlm", "sdf", "fixed"; '3' first for a dBase III map
    quax class_name;              // the class of the objects read (a permanent word), or null
    map_field* first_field;       // null without a map
    data_file_record* next;
    uint16_t record_length;       // the fields' lengths (and a dBase III record's flag byte)
    uint16_t header_length;       // bytes before the first record (dBase III, from its header)
};

extern data_file_record* fmap_records; // newest first

// The format a map type gives.
enum fmap_format : char { FMAP_NONE = 0, FMAP_FIXED = 'f', FMAP_DBASE = '3', FMAP_DLM = 'd' };
fmap_format fmap_format_of(const data_file_record* r);
inline bool fmap_is_dbase(const data_file_record* r) { return r->map_type[0] == '3'; }

// --- Records -------------------------------------------------------------------------------------
// The record of the name (normalised; found without case in the whole list), else a new one at the
// level, for the current job. Null for a name that makes no path.
data_file_record* fmap_find_or_create(int32_t level, const char* name);
data_file_record* fmap_new_record(int32_t level, const char* normalised_name);
// Opens the record's file with the first mode, else the second; when both fail, closes every
// open data file and tries once more, then raises 128. Nothing is done when it is open with one
// of the two already. True when it is open.
bool fmap_open(const char* first, const char* second, data_file_record* r);
void fmap_close_keep_pos(data_file_record* r);
// Closes every record of the record's name, or with null every open record (positions kept).
void fmap_close_name(data_file_record* r);
// Closes the data files of the name and every record file open under it (true).
bool fmap_close_file(const char* name);
// Closes and frees the records of a name (a DOS name, or a host path as fio_delete hands it):
// before the file is deleted or renamed.
void fmap_release_file(const char* name);
void fmap_free_record(data_file_record* r);
// Frees the records of the current job whose level is at least the current depth.
void fmap_close_level();
// Closes and frees every record (shutdown, tests).
void fmap_free_all();

// --- Reading and writing records ------------------------------------------------------------------
// Moves to record index (counted from 1; 0 reads or writes on from where the file stands) of the
// length; a dBase III file's records start after its header. False when there is no such place.
bool fmap_seek_record(uint32_t length, int32_t index, data_file_record* r);
// A block of the length (a line for 0) into data; false at the end of the file.
bool fmap_read_record(uint32_t length, data_file_record* r, std::string* data);
// The data as a block of the length (cut, or filled with blanks), or for 0 as a line with CR LF.
bool fmap_write_record(uint32_t length, data_file_record* r, std::string_view data);

// The texts of the fields, in map order, that a record gives (no more than its data hold).
std::vector<std::string> fmap_split_fields(std::string_view record, const data_file_record* r);
// The record that the texts of the fields make (missing texts are empty).
std::string fmap_join_fields(const std::vector<std::string>& values, const data_file_record* r);
// A new object of the map's class filled from a record; without map fields the text itself
// (null without data).
quax* fmap_parse_record(const std::string* data, data_file_record* r);
// The record of an object (its text without map fields); null object: the blank record.
std::string fmap_format_record(quax* object, data_file_record* r);

// Copies a file byte for byte; null when either cannot be opened or both name one file.
quax* fmap_copy_file(const char* source, const char* destination);

// --- Built-ins -----------------------------------------------------------------------------------
quax* file_builtin_map(quax* file, quax* level, quax* type, quax* class_name, quax* map);
quax* file_builtin_read(quax* file, quax* level, quax* length, quax* number);
quax* file_builtin_write(quax* file, quax* level, quax* object, quax* length, quax* number);
quax* file_builtin_ok(quax* file);
quax* file_builtin_load(quax* file);
quax* file_builtin_save(quax* file, quax* text);
quax* file_builtin_moveto(quax* file, quax* level, quax* where);
quax* file_builtin_append(quax* file);
quax* file_builtin_create(quax* file);
