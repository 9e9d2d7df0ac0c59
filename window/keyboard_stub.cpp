// Stand-in for the keyboard buffer and the mouse until they land: no key ever comes (a wait ends
// at once with none), no key is pending, none to drop, and there is no mouse to reset. Weak, so
// the keyboard module replaces it when linked.
#include "core/entry_seams.h"
#include "window/keyboard.h"

[[gnu::weak]] int16_t kbd_wait_key() { return 0; }
[[gnu::weak]] quax* kbd_read_key(bool) { return nullptr; }
[[gnu::weak]] void mse_reset() {}
[[gnu::weak]] void kbd_flush() {}
// The pending key that job slots test before each line; tests set it.
[[gnu::weak]] int inp_pending_key_stub = 0;
[[gnu::weak]] int inp_pending_key() { return inp_pending_key_stub; }
[[gnu::weak]] void inp_clear_pending_key() { inp_pending_key_stub = 0; }
