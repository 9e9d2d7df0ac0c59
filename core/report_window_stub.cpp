// Stand-in for the window system's part in the memory report and the status display: there is no
// window yet, so text goes nowhere here (the report writer prints it itself) and no key is waited.
// A line said to the window goes to the standard output, as the stand-in of win_say sends text.
#include "core/report_window.h"
#include <cstdio>

[[gnu::weak]] bool win_has_current() { return false; }
[[gnu::weak]] void win_write_text(const char*) {}
[[gnu::weak]] bool win_wait_escape() { return false; }
[[gnu::weak]] void win_show_memory_status() {}
[[gnu::weak]] bool win_create(const char*, int16_t, int16_t, int16_t, int16_t, char) { return false; }
[[gnu::weak]] void win_say_line(const char* text) {
    if (text) std::fputs(text, stdout);
    std::fputc('\n', stdout);
}
