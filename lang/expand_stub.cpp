// Stand-in for text expansion until it lands: no text is expanded (null: the caller uses the text
// itself), nothing is measured. Weak, so the real expander replaces it when linked.
#include "window/magic.h"

[[gnu::weak]] char* magic_expand(bool, const char*) { return nullptr; }
[[gnu::weak]] void magic_write(bool, magic_writer writer, const char*, const char* text) {
    if (text && *text) writer(text);
}
[[gnu::weak]] int16_t magic_widest_line(int16_t, bool, quax*) { return 0; }
[[gnu::weak]] int32_t magic_count_lines(int16_t, int16_t, quax*) { return 0; }
