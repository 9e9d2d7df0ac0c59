// Printing in quaxdos: a text to the DOS standard printer and auxiliary handles, to a parallel
// port through the printer BIOS or to a serial port through the serial BIOS, or into the current
// window; File:Print hands a device its lines each ended by CR LF.
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include "core/error.h"
#include "core/util.h"
#include "platform/pc/pc.h"
#include "window/print.h"
#include "window/wtext.h"

// Handle 4 is the standard printer, 3 the standard auxiliary device. A DOS character device ends
// a write at a Ctrl-Z: it is printed as a blank and the rest of the text follows.
void lpt_write_device(uint16_t handle, const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    size_t at = 0;
    while (at < length) {
        std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(text) + at, length - at);
        const int wrote = pc_port_dos_write(handle, rest);
        const size_t n = wrote > 0 ? static_cast<size_t>(wrote) : 0;
        if (n == rest.size()) return;
        // A Ctrl-Z is looked for before "nothing written": a text that begins with one is no
        // failed device.
        if (wrote >= 0 && rest[n] == 0x1A) {
            const uint8_t blank = ' ';
            if (pc_port_dos_write(handle, std::span<const uint8_t>(&blank, 1)) != 1) {
                err_raise(911, "Couldn't access PRN");
                return;
            }
            at += n + 1;
            continue;
        }
        if (n == 0) err_raise(911, "Couldn't access PRN");
        else err_raise(912, "Printed incomplete string to PRN");
        return;
    }
}

void lpt_write_parallel(const char* text, int port) {
    if (port < 0 || port > 9) {
        err_raise(913, "Invalid LPT Printer");
        return;
    }
    for (const char* p = text; p && *p; p++) {
        const uint8_t status = pc_port_lpt_write(static_cast<uint16_t>(port), static_cast<uint8_t>(*p));
        if (status & pc_lpt_timeout) {
            err_raise(914, "Printer timed out");
            return;
        }
        if (status & pc_lpt_paper_out) err_raise(915, "Printer out of paper");
    }
}

void lpt_write_serial(const char* text, int port) {
    if (port < 0 || port > 9) {
        err_raise(916, "Invalid COM Printer");
        return;
    }
    for (const char* p = text; p && *p; p++) {
        if (pc_port_com_write(static_cast<uint16_t>(port), static_cast<uint8_t>(*p)) & 0x80) {
            err_raise(917, "Can't Print to COM");
            return;
        }
    }
}

namespace {

// The port of "LPT2" or "COM1": its fourth character - '1'; a shorter word names no port.
int port_of(const std::string& word) { return word.size() >= 4 ? word[3] - '1' : -1; }

} // namespace

void prn_print_string(const char* word, const char* text) {
    if (!text) return;
    // The device list of File:Print writes its devices with a colon ("prn:", "lpt1:"); the word
    // means the same device without it.
    std::string w = word ? word : "";
    if (w.size() > 1 && w.back() == ':') w.pop_back();
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(w.empty() ? 0 : w[0])));
    if (!word || util_compare_text_nocase(w.c_str(), "prn") == 0) lpt_write_device(4, text);
    else if (util_compare_text_nocase(w.c_str(), "screen") == 0) win_write_text(text);
    else if (util_compare_text_nocase(w.c_str(), "aux") == 0) lpt_write_device(3, text);
    else if (first == 'l') lpt_write_parallel(text, port_of(w));
    else if (first == 'c') lpt_write_serial(text, port_of(w));
    else err_raise(910, "Can't print to", word);
}

bool prn_device_begin(const char*) { return true; }

void prn_device_line(const char* word, const char* line) {
    prn_print_string(word, line);
    prn_print_string(word, "\r\n");
}

void prn_device_end(bool) {}
