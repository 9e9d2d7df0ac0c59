// Stand-in for the input line editor until it lands: no window has an input field, so there is
// nothing to resume, redraw, shift, store or load, and nothing typed goes anywhere. Weak, so the
// editor replaces it when linked.
#include "window/input.h"

[[gnu::weak]] void inp_resume() {}
[[gnu::weak]] void inp_refresh_pending() {}
[[gnu::weak]] void inp_show_all() {}
[[gnu::weak]] void inp_show_line() {}
[[gnu::weak]] void inp_shift_chars(int16_t) {}
[[gnu::weak]] void inp_store_line() {}
[[gnu::weak]] void inp_finish() { inp_store_line(); }
[[gnu::weak]] void inp_load_line() {}
[[gnu::weak]] void inp_put_text(const char*) {}
