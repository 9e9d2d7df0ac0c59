// DOS paths on a POSIX file system: mapping, the current directory and the program file.
//
// The system builds DOS paths ("C:\DIR\FILE.EXT"). Here drive C: is the host root "/" and "\"
// is "/". An existing name is found without regard to case, an exact match first (among several
// that differ only in case, the first in byte order wins, so a run always picks the same one);
// a name that does not exist yet, and every name below it, is taken in lower case, so new files
// and directories get lower-case names. The DOS limits of 80 and 66 characters are widened to
// PATH_DOS_MAX; a longer path is refused, never cut. Other drive letters do not exist.
#pragma once

inline constexpr int PATH_DOS_MAX = 255;       // characters of a full DOS path
inline constexpr int PATH_DOS_SIZE = PATH_DOS_MAX + 1;

// The host path of a DOS path (absolute or relative to the current directory, "/" accepted as a
// separator). False when the path is empty, names another drive, is longer than PATH_DOS_MAX or
// does not fit in capacity bytes; out is then an empty text.
bool path_to_host(const char* dos, char* host, int capacity);
// The full upper-case DOS path of a name: "C:" and the current directory put before a relative
// name, "." and ".." resolved, "/" turned into "\". Same refusals as path_to_host.
bool path_full_dos(const char* name, char* out, int capacity);
// The DOS path of a host path (absolute, or relative to the current directory), upper-cased.
bool path_from_host(const char* host, char* out, int capacity);
// The current drive letter ('C') and directory as a full DOS path ("C:\HOME\USER"; the root is
// "C:\").
char path_current_drive();
bool path_current_dir(char* out, int capacity);
// Changes the current directory to a DOS path. False when it does not exist.
bool path_chdir(const char* dos);
// The module file name of the running program as a full DOS path. False when the host does not
// tell it; out is then an empty text.
bool path_program(char* out, int capacity);
