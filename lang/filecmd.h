// File and directory commands: the path builder that makes every name a program gives a full
// upper-case DOS path, the backup of a file to its ".bak" name, the comparison of two files'
// times, and the File built-ins that work on whole files and directories (access test, length,
// backup, rename, delete, change of drive and directory).
//
// Names from a program pass through the buffered-file name reader (fio_name_from_text), which
// ends here in util_build_path. A path is never cut: one longer than PATH_DOS_MAX is refused and
// names no file, so no command acts on a shorter name than the one it was given.
//
// The host's error of a file call (which "errdos" reports) is cleared before each call whose
// success is judged by it and again when the command ends.
#pragma once
#include <cstdint>
#include "core/value.h"

// The split flags of a path, as util_build_path gives them.
enum : int {
    PATH_WILDCARDS = 1,
    PATH_EXTENSION = 2,
    PATH_FILENAME = 4,
    PATH_DIRECTORY = 8,
    PATH_DRIVE = 16,
};

// Builds a full upper-case path into out (FIO_NAME_SIZE bytes) from path: a path without an
// extension takes the default extension (when given); the file name of name (when given: its part
// after the last '\', up to its first '.') replaces the path's; an empty drive is the current one;
// a directory that does not begin with '\' is placed under the current directory; the forced
// extension (when given) replaces the extension; "." and ".." are resolved, '/' becomes '\'. A
// leading '.' of a file name starts no extension. Gives the split flags of path; out is empty
// when the result would be longer than PATH_DOS_MAX.
int util_build_path(const char* path, const char* name, char* out, const char* forced_extension,
                    const char* default_extension);
// A name from a program through the name reader and the path builder, with the default extension
// when it has none (may be null). False, and out empty, when the name is empty or refused.
bool util_file_path(char* out, const char* text, const char* default_extension);
// Moves the file to its ".bak" name (an older backup is deleted first). True when moved or when
// there is no such file; false, with error 130 "Cannot back up file", when the move failed (the
// file keeps its name). A file whose own name is its backup name is left as it is.
bool util_backup_file(const char* path);
// True when the first name is null or its file is missing, or when the first file was not changed
// later than the second; false when the second file is missing or the first is newer.
bool util_not_newer(const char* first, const char* second);

// Built-ins of the class File.
quax* file_builtin_access(quax* name, quax* mode);
quax* file_builtin_len(quax* name);
quax* file_builtin_backup(quax* name);
quax* file_builtin_rename(quax* old_name, quax* new_name);
quax* file_builtin_del(quax* name);
quax* file_builtin_chdir(quax* path);
