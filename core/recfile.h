// Record files: the open-file table, file levels and the swap file.
//
// Every stored value lives in a record file: the swap file (file 1, temporary, gone at the end of
// the run) and the data files of the loaded programs (numbered 2 and up). This module keeps one
// extent per record file the run has met, most recently used first; the front extent is the
// current record file for every record and index operation that does not name its file. It
// numbers the files, keeps each job's current file through a stack of file contexts (one per
// selection, popped when the interpreter level that made it is left), opens the host file on
// first use and closes and deletes files at the end.
//
// Two running instances may share a directory. The swap file is therefore held with a lock for
// the whole run: an instance that finds the swap file locked leaves it alone and takes the next
// free name (swapfile.qax, swapfil1.qax, ...), and only an unlocked swap file is ever deleted.
#pragma once
#include <cstdint>
#include "core/fileio.h"
#include "core/recformat.h"

inline constexpr int REC_NAME_SIZE = FIO_NAME_SIZE; // a path of up to 255 characters and its zero
inline constexpr uint32_t REC_RECORD_BUFFER_SIZE = 6144;

// Flags of an extent.
enum : uint16_t {
    EXT_OPEN = 0x01,           // the host file is open
    EXT_HEADER_CURRENT = 0x02, // the header copy is current
    EXT_HEADER_CHANGED = 0x04, // the header changed and is not written yet (single-user mode)
    EXT_DELETE = 0x08,         // delete the file when it is closed for good
};

struct extent {
    char name[REC_NAME_SIZE];   // full upper-case path
    uint16_t flags;             // EXT_*
    buffered_file* file;        // while open
    extent* next;               // the next extent, less recently used
    record_file_header header;  // copy of the file's header
    record_file_header on_disk; // the header as last read from or written to the file
    int16_t number;             // file number; 0 until given
};

struct file_context {
    int16_t level;     // the interpreter depth at which the file was selected
    int16_t job;       // job slot index, 0 or 1
    int16_t previous;  // number of the front extent when the context was pushed (recorded only)
    int16_t number;    // the file selected
    file_context* next;
};

extern extent* rec_extents;          // most recently used first
extern file_context* rec_contexts;   // one stack for both jobs
extern char rec_swap_name[REC_NAME_SIZE];
extern uint8_t* rec_record_buffer;   // 6144 bytes, "Quax Filbuf"
extern uint8_t* rec_block_buffer;    // 1024 bytes, "Quax Blkbuf": every block written is built here

void rec_alloc_buffers();
void rec_free_buffers();
// Builds the swap-file name and deletes a stale swap file of that name (start-up only).
void rec_prepare_swap_file();
// Closes every record file but keeps the swap file, restarts numbering, selects the swap file.
void rec_open_swap_file();
// Selects a record file by name for the current job: 1 when a new extent was made and numbered.
int rec_use_file(int16_t level, bool temporary, const char* name);
// Drops the current job's selections made at the current interpreter depth or deeper.
void rec_leave_level(int16_t depth);
// The current job's extent, moved to the front; null when the job has no file or its file is not
// in the table (error 116; the job's file number is then left alone).
extent* rec_get_current_file();
// Moves the current job's extent to the front; false (error 116 raised) when it is not listed.
bool rec_select_current();
void rec_assign_job_files();
// The last file number given.
int16_t rec_file_counter();
// The extent that holds a record, or null (error 106). A record not yet written (file 0, block 0)
// takes the current job's file, whose number is written into the address.
extent* rec_extent_of(record_address* address);
extent* rec_file_of_address(record_address* address);
// Opens the host file when it is not open; false when it cannot be had.
bool rec_open_on_use(extent* e);
bool rec_open_file(extent* e);
void rec_close_file(extent* e);
void rec_close_os_file(extent* e);
void rec_close_by_name(const char* name);
void rec_close_handles();
void rec_close_all(bool keep_swap);
// True when a's name is the file's name (case folded).
bool rec_same_name(const char* a, const char* b);
// Number of listed record files.
int rec_file_count();
// Records of the swap file as the job slots keep their window arrays there: write a new record
// (its block, or 0), read one back (false when it cannot be read), delete it.
int32_t rec_swap_write(const void* data, uint32_t length);
bool rec_swap_read(int32_t block, void* data, uint32_t length);
void rec_swap_delete(int32_t block);

// The current job's file number (kept in its job slot; 0 when no slot exists yet).
int16_t rec_job_file();
void rec_set_job_file(int16_t number);
// Frees the list of loaded source files (the source-file layer's).
void rec_free_loaded_sources();
