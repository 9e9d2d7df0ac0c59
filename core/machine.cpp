// Machine-level services shared by both programs (see machine.h).
#include "core/machine.h"
#include <csignal>
#include "platform/os/file.h"

// Written by the break handler behind the program's back.
static volatile std::sig_atomic_t kbd_break_flag = 0;

void kbd_break_handler() { kbd_break_flag = 1; }

int kbd_test_break() {
    if (!kbd_break_flag) return 0;
    kbd_break_flag = 0;
    return 1;
}

uint16_t kbd_key_of_word(uint16_t word) {
    const uint8_t character = static_cast<uint8_t>(word & 0xFF);
    const uint8_t scan = static_cast<uint8_t>(word >> 8);
    if (character != 0 && (scan == 0 || character != 0xE0)) return character;
    return static_cast<uint16_t>(600 + scan);
}

// A commit of the host file stands for the duplicate and close: both bring the file's length and
// data on disk up to date and leave it open.
int util_commit_handle(int handle) {
    if (os_file_commit(handle)) return 0;
    const int error = os_last_error();
    return error ? error : 6; // 6: invalid handle
}

// The host always has what SHARE gave: shared opens and byte-range locks.
int util_detect_share() { return 255; }
