// DOS paths on a POSIX file system (see path.h).
#include "platform/os/path.h"
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

static char path_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
static char path_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

static bool path_same_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (path_lower(a[i]) != path_lower(b[i])) return false;
    return true;
}

// Copies a text that fits, or empties the output and refuses.
static bool path_put(const std::string& s, char* out, int capacity) {
    if (!out || capacity <= 0) return false;
    if (s.empty() || s.size() > static_cast<size_t>(PATH_DOS_MAX) ||
        s.size() >= static_cast<size_t>(capacity)) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

// Splits a DOS path into its drive check, rootedness and components. False for another drive.
// A host path (with_drive false) has no drive: a colon there belongs to a name.
static bool path_split(std::string_view dos, bool* rooted, std::vector<std::string>* parts,
                       bool with_drive = true) {
    if (with_drive && dos.size() >= 2 && dos[1] == ':') {
        if (path_upper(dos[0]) != 'C') return false;
        dos.remove_prefix(2);
    }
    *rooted = !dos.empty() && (dos[0] == '\\' || dos[0] == '/');
    std::string part;
    for (char c : dos) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts->push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts->push_back(part);
    return true;
}

// The names of a few directories lately listed, kept while the directory stays as it was: a
// directory in which a program looks up many names in another case (or names that do not
// exist yet) is read once, not once a lookup. An entry is keyed by the directory's device and
// inode, and used only while its modification and change times are those seen when it was
// read; every new, removed or renamed name changes them. A directory changed in the last
// PATH_SETTLED seconds is not kept, since a change in the same clock tick (or in the same step
// of a coarse file system's time stamps) could leave both times as they were.
inline constexpr int PATH_DIRS_KEPT = 8;
inline constexpr int PATH_SETTLED = 2;
inline constexpr size_t PATH_DIR_NAMES_MAX = 100000;

struct path_dir_names {
    bool used = false;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    uint64_t last_use = 0;
    std::unordered_map<std::string, std::string> first; // folded name -> first in byte order
};

static path_dir_names path_dirs[PATH_DIRS_KEPT];
static uint64_t path_dir_uses;
static std::mutex path_dirs_lock;

static std::string path_folded(std::string_view s) {
    std::string f(s);
    for (char& c : f) c = path_lower(c);
    return f;
}

static bool path_same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

static bool path_dir_is(const path_dir_names& d, const struct stat& st) {
    return d.used && d.dev == st.st_dev && d.ino == st.st_ino &&
           path_same_time(d.mtime, st.st_mtim) && path_same_time(d.ctime, st.st_ctim);
}

// Whether a directory read now can be kept: it has not changed in the last PATH_SETTLED
// seconds (now read before its status).
static bool path_dir_settled(const struct stat& st, const timespec& now) {
    return st.st_ctim.tv_sec + PATH_SETTLED < now.tv_sec &&
           st.st_mtim.tv_sec + PATH_SETTLED < now.tv_sec;
}

// The entry for a directory read now: an unused one, else the one least lately used.
static path_dir_names& path_dir_slot() {
    path_dir_names* slot = &path_dirs[0];
    for (path_dir_names& d : path_dirs) {
        if (!d.used) return d;
        if (d.last_use < slot->last_use) slot = &d;
    }
    return *slot;
}

// The name in the host directory dir ("" for the current one) that stands for part: the exact
// name when it exists, else the first in byte order equal without regard to case, else none.
// The upper-case spelling sorts first among those, so it is tried before the directory is read.
static bool path_find(const std::string& dir, const std::string& part, std::string* found) {
    struct stat st;
    std::string exact = dir + part;
    if (lstat(exact.empty() ? "." : exact.c_str(), &st) == 0) {
        *found = part;
        return true;
    }
    std::string upper = part;
    for (char& c : upper) c = path_upper(c);
    if (upper != part && lstat((dir + upper).c_str(), &st) == 0) {
        *found = upper;
        return true;
    }
    const char* where = dir.empty() ? "." : dir.c_str();
    std::lock_guard<std::mutex> hold(path_dirs_lock);
    if (stat(where, &st) == 0) {
        for (path_dir_names& d : path_dirs) {
            if (!path_dir_is(d, st)) continue;
            d.last_use = ++path_dir_uses;
            auto it = d.first.find(path_folded(part));
            if (it == d.first.end()) return false;
            *found = it->second;
            return true;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int fd = open(where, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (fstat(fd, &st) != 0) { // the times of the directory as read
        close(fd);
        return false;
    }
    DIR* dh = fdopendir(fd);
    if (!dh) {
        close(fd);
        return false;
    }
    bool keep = path_dir_settled(st, now);
    std::unordered_map<std::string, std::string> first;
    bool any = false;
    while (dirent* e = readdir(dh)) {
        if (keep) {
            auto [it, added] = first.try_emplace(path_folded(e->d_name), e->d_name);
            if (!added && std::strcmp(e->d_name, it->second.c_str()) < 0) it->second = e->d_name;
            if (first.size() > PATH_DIR_NAMES_MAX) {
                keep = false;
                first.clear();
            }
        }
        if (!path_same_folded(e->d_name, part)) continue;
        if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
        any = true;
    }
    closedir(dh);
    if (keep) {
        path_dir_names& d = path_dir_slot();
        d.used = true;
        d.dev = st.st_dev;
        d.ino = st.st_ino;
        d.mtime = st.st_mtim;
        d.ctime = st.st_ctim;
        d.last_use = ++path_dir_uses;
        d.first = std::move(first);
    }
    return any;
}

bool path_to_host(const char* dos, char* host, int capacity) {
    if (host && capacity > 0) host[0] = 0;
    if (!dos || !*dos || std::strlen(dos) > static_cast<size_t>(PATH_DOS_MAX)) return false;
    bool rooted = false;
    std::vector<std::string> parts;
    if (!path_split(dos, &rooted, &parts)) return false;
    size_t tail = std::strlen(dos);
    bool trailing = dos[tail - 1] == '\\' || dos[tail - 1] == '/';
    std::string out = rooted ? "/" : "";
    bool exists = true; // while every name so far exists, the next one is looked up
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& part = parts[i];
        std::string name;
        if (part == "." || part == "..") {
            name = part;
        } else if (exists && path_find(out, part, &name)) {
        } else {
            exists = false;
            name = part;
            for (char& c : name) c = path_lower(c);
        }
        out += name;
        if (i + 1 < parts.size() || trailing) out += '/';
    }
    if (out.empty()) out = "."; // "C:" alone: the current directory
    return path_put(out, host, capacity);
}

// Resolves "." and ".." of a rooted component list.
static void path_resolve(std::vector<std::string>* parts) {
    std::vector<std::string> kept;
    for (const std::string& p : *parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(p);
    }
    *parts = std::move(kept);
}

static std::string path_join_dos(const std::vector<std::string>& parts) {
    std::string s = "C:\\";
    for (size_t i = 0; i < parts.size(); i++) {
        if (i) s += '\\';
        for (char c : parts[i]) s += path_upper(c);
    }
    return s;
}

// The host's current directory.
static bool path_cwd(std::string* cwd) {
    cwd->assign(4096, '\0');
    while (!getcwd(cwd->data(), cwd->size())) {
        if (errno != ERANGE || cwd->size() > (1u << 20)) return false;
        cwd->resize(cwd->size() * 2);
    }
    cwd->resize(std::strlen(cwd->c_str()));
    return true;
}

// The components of the host's current directory.
static bool path_cwd_parts(std::vector<std::string>* parts) {
    std::string cwd;
    if (!path_cwd(&cwd)) return false;
    bool rooted = false;
    return path_split(cwd.c_str(), &rooted, parts);
}

bool path_full_dos(const char* name, char* out, int capacity) {
    if (out && capacity > 0) out[0] = 0;
    if (!name || !*name) return false;
    bool rooted = false;
    std::vector<std::string> given;
    if (!path_split(name, &rooted, &given)) return false;
    std::vector<std::string> parts;
    if (!rooted && !path_cwd_parts(&parts)) return false;
    parts.insert(parts.end(), given.begin(), given.end());
    path_resolve(&parts);
    return path_put(path_join_dos(parts), out, capacity);
}

bool path_from_host(const char* host, char* out, int capacity) {
    if (out && capacity > 0) out[0] = 0;
    if (!host || !*host) return false;
    bool rooted = host[0] == '/';
    std::vector<std::string> parts;
    if (!rooted && !path_cwd_parts(&parts)) return false;
    bool dummy = false;
    std::string tail = host;
    for (char& c : tail)
        if (c == '\\') return false; // a host name with a backslash has no DOS form
    path_split(tail, &dummy, &parts, false);
    path_resolve(&parts);
    return path_put(path_join_dos(parts), out, capacity);
}

char path_current_drive() { return 'C'; }

bool path_current_dir(char* out, int capacity) {
    if (out && capacity > 0) out[0] = 0;
    // Every file name a program gives is made full with the current directory: the DOS form of
    // the last host directory is kept, and made again only when getcwd answers otherwise.
    static std::string last_host, last_dos;
    std::string cwd;
    if (!path_cwd(&cwd)) return false;
    if (last_host.empty() || cwd != last_host) {
        std::vector<std::string> parts;
        bool rooted = false;
        path_split(cwd.c_str(), &rooted, &parts);
        last_dos = path_join_dos(parts);
        last_host = cwd;
    }
    return path_put(last_dos, out, capacity);
}

bool path_chdir(const char* dos) {
    char host[PATH_DOS_SIZE];
    if (!path_to_host(dos, host, sizeof host)) return false;
    return chdir(host) == 0;
}

bool path_program(char* out, int capacity) {
    if (out && capacity > 0) out[0] = 0;
    std::string exe(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return false;
    exe.resize(static_cast<size_t>(n));
    return path_from_host(exe.c_str(), out, capacity);
}
