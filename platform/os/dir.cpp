// Directory search (see dir.h).
#include "platform/os/dir.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include "platform/os/path.h"

// Changes only ASCII a-z, so other bytes, such as those of UTF-8 letters, pass through whatever
// the locale.
static std::string dir_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Case is ignored. fnmatch takes the dot literally, so "README.*" misses "README"; the second try
// drops the ".*" and compares "README" alone. "*.*" becomes "*" the same way.
static bool dir_matches(const std::string& pattern, const std::string& name) {
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    // "NAME.*" takes "NAME" as well; "*.*" everything.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str(), FNM_CASEFOLD) ==
               0;
    return false;
}

std::vector<os_dir_entry> os_dir_find(const char* dos_pattern, uint8_t attributes) {
    std::vector<os_dir_entry> out;
    std::string p = dos_pattern ? dos_pattern : "";
    size_t cut = p.find_last_of("\\/:");
    // The separator stays with the folder: "C:\GAMES\*.TXT" gives "C:\GAMES\" and "*.TXT".
    std::string folder = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? p : p.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
    char host[PATH_DOS_SIZE + 64];
    if (folder.empty() || folder == "C:") folder += ".";
    if (!path_to_host(folder.c_str(), host, sizeof host)) return out;
    std::string dir = host;
    if (dir.empty() || dir.back() != '/') dir += '/';
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    struct stat root_st, dir_st;
    // Inode and device together identify the root however the path is spelled; there "." and ".."
    // are left out.
    const bool at_root = stat("/", &root_st) == 0 && stat(dir.c_str(), &dir_st) == 0 &&
                         root_st.st_ino == dir_st.st_ino && root_st.st_dev == dir_st.st_dev;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        const bool dots = name == "." || name == "..";
        if (name[0] == '.' && (!dots || at_root)) continue;
        struct stat st;
        // stat follows symbolic links, so a link is listed as its target and a dangling one is
        // skipped.
        if (stat((dir + name).c_str(), &st) != 0) continue;
        const bool is_dir = S_ISDIR(st.st_mode);
        // Directories need the attribute bit; regular files are listed whatever was asked.
        if (is_dir && !(attributes & OS_ATTR_DIRECTORY)) continue;
        if (!is_dir && !S_ISREG(st.st_mode)) continue;
        if (!dots && !dir_matches(pattern, name)) continue;
        if (dots && pattern != "*.*" && pattern != "*") continue;
        os_dir_entry x{};
        x.name = dir_upper(name);
        x.attributes = is_dir ? OS_ATTR_DIRECTORY : 0;
        // A 5 GiB file reports 4294967295 rather than a wrapped size.
        x.size = is_dir                    ? 0
                 : st.st_size > UINT32_MAX ? UINT32_MAX
                                           : static_cast<uint32_t>(st.st_size);
        struct tm t {};
        time_t when = st.st_mtime;
        localtime_r(&when, &t);
        x.year = t.tm_year + 1900;
        x.month = t.tm_mon + 1;
        x.day = t.tm_mday;
        x.hour = t.tm_hour;
        x.minute = t.tm_min;
        // Rounds down to DOS's two-second steps: 37 becomes 36.
        x.second = t.tm_sec / 2 * 2;
        out.push_back(std::move(x));
    }
    closedir(d);
    // readdir promises no order. Sorting uses the uppercased names, and host names differing only
    // in case both remain, as equal entries.
    std::sort(out.begin(), out.end(),
              [](const os_dir_entry& a, const os_dir_entry& b) { return a.name < b.name; });
    return out;
}

bool os_drive_exists(char letter) {
    return letter == 'C' || letter == 'c';
}
