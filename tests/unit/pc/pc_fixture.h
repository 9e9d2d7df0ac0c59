// Starting the headless PC afresh for a test, with a key script given as text.
#pragma once
#include "platform/pc/headless.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string pc_test_file(const std::string& name) {
    return testing::TempDir() + "pc_" + std::to_string(getpid()) + "_" + name;
}

inline std::string pc_test_slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Restarts the machine headless; script (when given) becomes QUAX_KEYS.
inline void pc_test_start(const char* script = nullptr) {
    pc_stop();
    setenv("QUAX_DISPLAY", "headless", 1);
    unsetenv("QUAX_SCREEN");
    unsetenv("QUAX_ROWS");
    if (script) {
        const std::string path = pc_test_file("keys");
        std::ofstream(path) << script;
        setenv("QUAX_KEYS", path.c_str(), 1);
    } else {
        unsetenv("QUAX_KEYS");
    }
    pc_start();
}

// The next key as the DOS layer's poll takes it: peek until one waits, then read.
inline uint16_t pc_test_next_word() {
    uint16_t word;
    while (!pc_kbd_peek_ext(&word)) {
    }
    return pc_kbd_read_ext();
}

// The key code the system makes of a word (the keyboard read of the machine-level services).
inline int pc_test_key_code(uint16_t word) {
    const int ch = word & 0xFF, scan = word >> 8;
    return ch != 0 && (scan == 0 || ch != 0xE0) ? ch : 600 + scan;
}
