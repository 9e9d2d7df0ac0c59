// Stand-in for the message window, until it is built (see lang/source_seams.h): nothing is shown.
// Weak, so the real module replaces it when linked.
#include "lang/source_seams.h"

[[gnu::weak]] void win_open_message(const char*) {}
[[gnu::weak]] void win_write_line(const char*) {}
[[gnu::weak]] void win_close_message() {}
