// Stand-in for arrays and the message window, until they are built (see lang/source_seams.h): no
// array is made and nothing is shown. Weak, so each real module replaces its part when linked.
#include "lang/source_seams.h"

[[gnu::weak]] quax* arr_new() { return nullptr; }
[[gnu::weak]] quax* arr_get_element(int32_t, quax*) { return nullptr; }
[[gnu::weak]] void win_open_message(const char*) {}
[[gnu::weak]] void win_write_line(const char*) {}
[[gnu::weak]] void win_close_message() {}
