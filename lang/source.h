// Source files: reading a project's ".q" file into its data file, writing changed classes back,
// the list of loaded source files, the method built-ins and the run of the project.
//
// A source file is plain text in which every method is a block of lines: a line that begins in
// column 1 (with anything but a blank or '|') starts a block and is its header, whose first word
// names the method ("win:pause", or "pause" alone for the default class); the lines after it, up
// to the next header, belong to the block. A line beginning with '|' is a comment and is dropped.
// A class is declared by a method of the class "class" named after it ("class:winpos row col").
//
// Every method text is stored in the current data file and indexed by (class, method) with index
// entries of kind 'y'; markers of the same kind list every class and method name that has a
// method, so the debugger can list them. Written back, a file holds its own class declaration
// first, then its class's method "start", then every other method, each followed by one empty
// line. A file is written to a new file first and put in place only once it is whole, so a failed
// write never loses the source nor reports success.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "core/recfile.h"
#include "core/value.h"

inline constexpr uint32_t CLASS_PAGE_HEAD = 18;   // bytes kept free for a page's record header
inline constexpr uint32_t CLASS_PAGE_LIMIT = 2048; // a page is cut before it reaches this
inline constexpr uint32_t CLASS_LINE_MAX = 511;   // characters of a source line
inline constexpr uint32_t CLASS_BUFFER_SIZE = 6144;
inline constexpr int16_t CLASS_INDEX_PRIORITY = 100;

// One source file read or registered ("Class Dir"). The newest is at the head; the project's own
// source, loaded first, is the last.
struct loaded_file_entry {
    char base[REC_NAME_SIZE];  // the file name without directory and extension, of any length
    char path[REC_NAME_SIZE];  // full upper-case path
    int16_t file_number;       // the data file its methods went into
    uint8_t changed;           // must be written back by Class:Write
    loaded_file_entry* next;
};
extern loaded_file_entry* class_loaded_files;

loaded_file_entry* class_add_loaded_file(const char* path);
void class_free_file_list();
// Given the loaded record of a method text, marks the source file of its class changed (or, when
// no file has the class's name, the project's own source).
void class_mark_file_changed(quax* record);
// The same, by the class name of a header.
void class_mark_class_changed(std::string_view class_name);

// --- Headers -------------------------------------------------------------------------------------
// The position after one character, or after a whole "quoted part" when one starts here.
size_t class_skip_token(std::string_view text, size_t pos);
// A class or method name from a piece of a header: without surrounding quotes, A-Z lowered.
std::string class_token_word(std::string_view token);
// The header's first word split into class and method names; the class is empty for the default
// class. word_end receives the end of the first word. False when there is no method name.
bool class_parse_header(std::string_view header, std::string* class_name, std::string* method,
                        size_t* word_end = nullptr);

// --- Reading -------------------------------------------------------------------------------------
// What the reader hands on: one page of a method block (the header space, then the lines each with
// CR LF, NUL-ended), the page counter, the collected length (header space included), the line
// counter - 1, and the block's text value (null at a block's start).
using class_page_store = void (*)(void* context, uint16_t page, uint16_t length, int32_t lines,
                                  quax* text, uint8_t* buffer);
// Writes one text page from the buffer (the page writer of the store) for a text reference, which
// takes the address the page was given. False when nothing was written.
// The inline form of a name in an index key: its first 7 characters (the index compares no more).
quax class_inline_name(std::string_view name);
bool class_write_page(uint16_t page, uint16_t length, uint16_t flags, int32_t lines, uint8_t* buffer,
                      quax* text);
// Reads an open source file into method blocks and pages; buffer holds CLASS_BUFFER_SIZE bytes.
void class_read_blocks(struct buffered_file* f, uint8_t* buffer, class_page_store store, void* context);
// Drops the empty lines at the end of a page: its length and line count go down with each.
void class_trim_page(const uint8_t* buffer, uint16_t* length, int32_t* lines);
// Stores a method page (from a source file, with a buffer) or a method text (without one): see
// source.cpp. show writes the header's first word to the current window; del deletes.
void class_store_method(uint16_t page, uint16_t length, int32_t lines, quax* text, uint8_t* buffer,
                        bool show, bool del);
// Reads a source file into the current data file: false when it cannot be opened (error 106).
bool class_read_file(const char* name);
// Writes every changed source file back: false when none was changed or a file could not be
// written (error 108; it and the files after it keep their changed flag).
bool class_write_files();
// The stored text of class:method in the current data file (its method index), or null. The
// class value null means the default class.
quax* class_find_in_index(quax* class_value, quax* method_value);

// Selects the data file of a project name at a level and reads its source when the source is
// newer (Quax:File, which refuses the levels 0 and 1 that the command line's project may take);
// the current data file's name as a text value, or null.
quax* class_open_project(const char* name, int32_t level);
// Runs the project's method "start"; nothing when the quit flag is set or no data file is current.
void class_run_project();
// The project's class: the current data file's name without directory and extension.
std::string class_project_name(const char* data_file);

// Built-ins.
quax* class_builtin_read(quax* name);
quax* class_builtin_write();
quax* quax_builtin_file(quax* name, quax* level);
quax* method_builtin_add(quax* text);
quax* method_builtin_del(quax* text);
quax* method_builtin_arr(quax* class_value);
quax* method_builtin_find(quax* class_value, quax* method);
