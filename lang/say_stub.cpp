// Stand-in for what the statement words need of the window system until it lands: text said to
// the current window goes to the standard output, and no window belongs to a level.
#include <cstdint>
#include <cstdio>

[[gnu::weak]] void win_say(const char* text) {
    if (text) std::fputs(text, stdout);
}
[[gnu::weak]] void win_close_level(int16_t) {}
