// Buffered files: every file the system reads or writes goes through here.
//
// A buffered_file has one 2024-byte buffer that serves a line reader, a line writer or one block
// at a time. This layer keeps the list of open files, counts block reads and writes for the
// status display, takes the one-byte lock on byte 0 that multi-user mode uses, and commits open
// files when the system is idle. Names are DOS paths; platform/os maps them to the host.
#pragma once
#include <cstdint>

inline constexpr uint16_t FIO_BUFFER_SIZE = 2024;
inline constexpr int FIO_NAME_SIZE = 256;  // a path of up to 255 characters and its terminator
inline constexpr int FIO_LINE_SIZE = 6144; // the longest line the line reader gives, with its zero

// Flags of a buffered_file.
enum : uint16_t {
    FIO_WAITING = 0x01, // bytes in the buffer wait to be written
    FIO_WRITTEN = 0x02, // the file was written
    FIO_MOVED = 0x04,   // the host's file position may differ from `position`
};

struct buffered_file {
    int handle;                 // host handle (platform/os)
    char name[FIO_NAME_SIZE];   // the name as the caller gave it (messages; fio_delete's callers)
    char mode[10];              // the caller's mode text, at most 9 characters
    uint16_t buffer_size;       // FIO_BUFFER_SIZE
    uint16_t bytes_in_buffer;   // unread bytes of the line reader, or bytes waiting to be written
    int32_t position;           // where the next line or block is read or written
    int32_t size;               // the file's size as known
    int32_t buffer_start;       // file offset of the buffer's first byte (line reader)
    int16_t lock_count;         // nesting of fio_lock
    uint8_t* buffer;            // FIO_BUFFER_SIZE bytes, tag "File Buffer"
    uint16_t flags;
    buffered_file* next;        // the next open file, newest first
};

extern buffered_file* fio_open_files; // newest first
extern int32_t fio_file_reads;        // block reads, for the status display
extern int32_t fio_file_writes;       // block writes

// A normalised file name: "[", "]" and 0xFF dropped, "-C-" as the drive "C:", ended by a blank;
// then made a full upper-case path (util_build_path). Output of FIO_NAME_SIZE. The output is empty
// for an empty name, for a path longer than PATH_DOS_MAX and for a name that goes on after its
// blank with anything but the size and time columns of a directory listing.
void fio_name_from_text(char* output, const char* text);

// Opens a file by mode letters ("r", "w", "a", "+"; others ignored); null when it cannot be opened
// (no error is raised: the caller reports it in its own words). "w" never cuts an existing file.
buffered_file* fio_open(const char* mode, const char* name);
// Writes waiting data, closes, unlinks and releases; true on success.
bool fio_close(buffered_file* f);
// Writes the waiting bytes at the host's file position.
bool fio_flush(buffered_file* f);
// Appends the text and CR LF.
bool fio_write_line(buffered_file* f, const char* text);
// The next line (tabs expanded to multiples of 8, trailing blanks cut, at most FIO_LINE_SIZE - 1
// characters), or null at the end. LF, CR and CR LF end a line; Ctrl-Z ends the file. The line
// lies in the line buffer of text_expand_tabs, valid until its next use.
char* fio_read_line(buffered_file* f);
// Reads up to length bytes at the position into the file's buffer and returns the buffer, or null
// at the end or on an error. The count read goes to *count; the rest of the length is zeroed. A
// length above FIO_BUFFER_SIZE is refused (error 20136).
const uint8_t* fio_read_block(buffered_file* f, uint32_t length, uint32_t* count = nullptr);
// Writes length bytes at the position; true on success. A length above FIO_BUFFER_SIZE is refused.
bool fio_write_block(buffered_file* f, uint32_t length, const void* data);
// origin: 0 start, 1 current, 2 end. True on success.
bool fio_seek(buffered_file* f, int origin, int32_t offset);
int32_t fio_tell(buffered_file* f);
bool fio_resize(buffered_file* f, int32_t size);
// The lock on byte 0, in multi-user mode only (elsewhere these succeed and do nothing). Nested
// calls count; only the outermost pair touches the file.
bool fio_lock(buffered_file* f);
bool fio_unlock(buffered_file* f);
int16_t fio_lock_count(buffered_file* f);
// Deletes a file that no one holds open. quaxdos gives false for a missing, read-only or busy
// file; quaxwin gives true for a missing one. (Defined once in dos/ and once in window/win/.)
bool fio_delete(const char* name);
// Commits every open file (waiting buffer bytes are not written by it).
void fio_commit_all();

// The host open mode (platform/os/file.h) for the mode letters, given whether the file exists, or
// -1 when the form refuses that combination. (Defined once in dos/ and once in window/win/.)
int fio_open_access(const char* mode, bool exists);
// Shared by both forms of fio_delete: the name made a full path and mapped to the host, or false.
bool fio_host_name(const char* name, char* host, int capacity);
