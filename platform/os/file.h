// DOS file services on POSIX: handles, the DOS open and share modes, byte-range locks, commit,
// delete, and the last error of this layer.
//
// Paths given here are host paths (the DOS path is mapped before it reaches this layer). The
// share modes of DOS are kept with whole-file advisory locks on the open file description: an
// ordinary open (deny none) holds a shared one, an exclusive open (deny all) takes an exclusive
// one, so a file that any handle of the system holds open cannot be opened exclusively and is not
// deleted. Byte-range locks are open-file-description locks, so two handles of one process
// exclude each other as two processes do. Every call first clears the last error and sets it when
// it fails, so os_last_error() always speaks of the latest call and never of a stale errno.
#pragma once
#include <cstdint>

// Access and share bits of os_file_open.
enum : int {
    OS_READ = 0x0,        // read only
    OS_WRITE = 0x1,       // write only
    OS_READWRITE = 0x2,   // read and write
    OS_ACCESS_MASK = 0x3,
    OS_CREATE = 0x10,     // create a missing file (read and write permission); never cuts one
    OS_DENY_ALL = 0x20,   // exclusive: fails while any other handle has the file open
};

// Opens a file; the handle (>= 0), or -1 with the last error set. The file position starts at 0.
int os_file_open(const char* host_path, int mode);
bool os_file_close(int handle);
// Reads or writes at the handle's position; the count of bytes moved, or -1.
int32_t os_file_read(int handle, void* data, uint32_t length);
int32_t os_file_write(int handle, const void* data, uint32_t length);
// Moves the position (origin 0 start, 1 current, 2 end); the new position, or -1.
int32_t os_file_seek(int handle, int32_t offset, int origin);
// The file's current length, or -1.
int32_t os_file_size(int handle);
// Cuts or extends the file to the length.
bool os_file_resize(int handle, int32_t length);
// Takes (without waiting) or releases a write lock on a byte range (a read lock for a handle open
// for reading only). A range that another handle holds, in this process or another, is refused.
bool os_file_lock(int handle, int32_t offset, int32_t length);
bool os_file_unlock(int handle, int32_t offset, int32_t length);
// Brings the file's data and length on disk up to date.
bool os_file_commit(int handle);
// Deletes a file. A file that some handle holds open is refused (the share rule of DOS).
bool os_file_delete(const char* host_path);
bool os_file_exists(const char* host_path);
// True when the file exists and may be written.
bool os_file_writable(const char* host_path);
// The DOS access test: mode 0 existence, with bit 2 write, with bit 4 read. A file without any
// write permission bit is read-only, as under DOS, whoever runs the program.
bool os_file_access(const char* host_path, int mode);
// What the directory entry of a path tells.
struct os_file_info {
    int64_t size;
    int64_t modified; // nanoseconds since the epoch
    bool directory;
};
bool os_file_status(const char* host_path, os_file_info* info);
// Gives a file a new name; a file already under that name is replaced in the same step, so a
// failed rename never loses it. Across file systems the file is copied beside the new name and
// put in place whole, then the old name is removed.
bool os_file_rename(const char* from_host, const char* to_host);

// The error of the latest call of this layer that failed since it began (a host error number),
// 0 when it succeeded; its text.
int os_last_error();
void os_clear_error();
const char* os_error_text(int code);
