// Stand-in for text expansion until it lands: no {expression} is expanded (the expansion is the
// text itself), nothing is measured, and a window-text line is written as it stands. Weak, so the
// real expander replaces it when linked.
#include "core/memory.h"
#include "window/magic.h"
#include "window/wtext.h"

[[gnu::weak]] char* magic_expand(bool, const char* text) {
    return text && *text ? mem_far_strdup("Mag Buf", text) : nullptr;
}
[[gnu::weak]] void magic_write(bool, magic_writer writer, const char*, const char* text) {
    if (text && *text) writer(text);
}
[[gnu::weak]] int16_t magic_widest_line(int16_t, bool, quax*) { return 0; }
[[gnu::weak]] int32_t magic_count_lines(int16_t, int16_t, quax*) { return 0; }
[[gnu::weak]] void magic_print_line(const char* text) {
    if (!text) return;
    win_write_text(text);
    win_write_text("\n");
}
[[gnu::weak]] void magic_flush_output() {}
