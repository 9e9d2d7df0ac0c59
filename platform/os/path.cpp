// DOS paths on a POSIX file system (see path.h).
#include "platform/os/path.h"
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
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

// The name in the host directory dir ("" for the current one) that stands for part: the exact
// name when it exists, else the first in byte order equal without regard to case, else none.
static bool path_find(const std::string& dir, const std::string& part, std::string* found) {
    struct stat st;
    std::string exact = dir + part;
    if (lstat(exact.empty() ? "." : exact.c_str(), &st) == 0) {
        *found = part;
        return true;
    }
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (!path_same_folded(e->d_name, part)) continue;
        if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
        any = true;
    }
    closedir(d);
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
