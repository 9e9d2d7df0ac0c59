// Stand-in for the display layer's message box until it is built: the box's caption and text go
// to the error output, and the box is taken as answered. Weak, so the real box replaces it.
#include <cstdio>

[[gnu::weak]] void win_message_box(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}
