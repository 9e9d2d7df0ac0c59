// Directory search on POSIX in the manner of DOS find-first and find-next.
//
// A pattern is a DOS path whose last component may hold the wildcards "*" and "?"; names match
// without regard to case, and a pattern ending in ".*" also takes names that have no dot, as DOS
// does. Entries come in name order (the host's directory order is not stable). Names starting
// with a dot are hidden and never listed, except "." and ".." below the root, which DOS lists
// among the directories. Plain files are always found; directories only when the attribute mask
// asks for OS_ATTR_DIRECTORY.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint8_t OS_ATTR_DIRECTORY = 0x10;

struct os_dir_entry {
    std::string name;   // upper-cased, as DOS gives it
    uint8_t attributes; // OS_ATTR_DIRECTORY for a directory, else 0
    uint32_t size;      // bytes (0 for a directory; larger files give UINT32_MAX)
    int year, month, day, hour, minute, second; // last change, local time; second is even
};

// The entries matching the pattern, or none when the directory does not exist.
std::vector<os_dir_entry> os_dir_find(const char* dos_pattern, uint8_t attributes);
// Whether a drive letter names a drive here (only C: exists).
bool os_drive_exists(char letter);
