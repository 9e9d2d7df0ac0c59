// Whole files in tests: the bytes of a file, and the path of a file that lies beside a test's
// source (an expected file).
#pragma once
#include <fstream>
#include <sstream>
#include <string>

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// beside_source(__FILE__, "quaxdos.ini")
inline std::string beside_source(const char* source, const char* name) {
    std::string here = source;
    return here.substr(0, here.rfind('/') + 1) + name;
}
