// Stand-in for the path builder and the DOS-to-host path mapping until they are built.
//
// path_full_dos makes a name a full upper-case DOS path (the current drive C: is the host root,
// a relative name is placed after the current directory). path_to_host maps such a path back:
// C:\ is /, \ is /, each existing component is found without regard to case (an exact match
// first) and missing ones are lower-cased. path_program gives the program file's DOS path.
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool path_full_dos(const char* name, char* out, int capacity) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c == '/') c = '\\';
    bool drive = s.size() >= 2 && s[1] == ':';
    std::string rest = drive ? s.substr(2) : s;
    if (rest.empty() || rest[0] != '\\') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        std::string d = cwd;
        for (char& c : d)
            if (c == '/') c = '\\';
        if (d.empty() || d.back() != '\\') d += '\\';
        rest = d + rest;
    }
    std::string full = std::string(drive ? s.substr(0, 2) : "C:") + rest;
    for (char& c : full) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (static_cast<int>(full.size()) >= capacity) return false;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return true;
}

static std::string find_component(const std::string& dir, const std::string& part) {
    struct stat st;
    if (lstat((dir + part).c_str(), &st) == 0) return part;
    if (DIR* d = opendir(dir.empty() ? "/" : dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcasecmp(e->d_name, part.c_str()) == 0) {
                std::string found = e->d_name;
                closedir(d);
                return found;
            }
        closedir(d);
    }
    std::string low = part;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low;
}

bool path_to_host(const char* dos, char* host, int capacity) {
    std::string s = dos ? dos : "";
    if (s.size() >= 2 && s[1] == ':') s = s.substr(2);
    for (char& c : s)
        if (c == '\\') c = '/';
    std::string out = s.size() && s[0] == '/' ? "/" : "";
    size_t i = out.size();
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        if (!part.empty()) out += find_component(out, part) + (j < s.size() ? "/" : "");
        i = j + 1;
    }
    if (out.empty() || static_cast<int>(out.size()) >= capacity) return false;
    std::memcpy(host, out.c_str(), out.size() + 1);
    return true;
}

bool path_program(char* out, int capacity) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    exe[n] = 0;
    return path_full_dos(exe, out, capacity);
}
