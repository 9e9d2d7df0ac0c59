// Profile strings: the system's own WIN.INI, read afresh on every request so that a change to
// the file is seen at once. Sections and keys match without regard to case; ";" starts a comment
// line; blanks around keys and values are dropped.
#include "platform/gui/gui.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string start_directory() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}
const std::string start_dir = start_directory();

std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The keys and values of one section, in file order; a key that occurs twice keeps its first value.
std::vector<std::pair<std::string, std::string>> read_section(const char* section) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(gui_wininit_path());
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t e = line.find(']');
            std::string name = trim(line.substr(1, e == std::string::npos ? std::string::npos : e - 1));
            inside = strcasecmp(name.c_str(), section) == 0;
            continue;
        }
        if (!inside) continue;
        size_t eq = line.find('=');
        std::string key = trim(line.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
        bool seen = false;
        for (auto& [k, v] : out) seen = seen || strcasecmp(k.c_str(), key.c_str()) == 0;
        if (!seen && !key.empty()) out.emplace_back(key, value);
    }
    return out;
}

int copy_out(const std::string& s, char* out, int size) {
    if (size <= 0) return 0;
    int n = int(std::min(s.size(), size_t(size - 1)));
    std::memcpy(out, s.data(), size_t(n));
    out[n] = 0;
    return n;
}

} // namespace

std::string gui_wininit_path() {
    const char* env = std::getenv("QUAX_WININI");
    if (env && *env) return env;
    return start_dir + "/win.ini";
}

std::string gui_start_directory() { return start_dir; }

int gui_get_profile_string(const char* section, const char* key, const char* fallback, char* out,
                           int size) {
    if (!out || size <= 0) return 0;
    if (!section) {
        out[0] = 0;
        return 0;
    }
    auto entries = read_section(section);
    if (!key) {
        // Each key ends in a zero byte and one more zero ends the list; a list that does not fit
        // is cut after the last whole key.
        int n = 0;
        for (auto& [k, v] : entries) {
            if (n + int(k.size()) + 2 > size) break;
            std::memcpy(out + n, k.data(), k.size());
            n += int(k.size());
            out[n++] = 0;
        }
        if (n < size) out[n] = 0;
        if (n == 0 && size >= 2) out[1] = 0;
        return n;
    }
    for (auto& [k, v] : entries)
        if (strcasecmp(k.c_str(), key) == 0) return copy_out(v, out, size);
    return copy_out(fallback ? fallback : "", out, size);
}
