// Stand-in for reading a key at the window's cursor until the keyboard lands: no key can come,
// so every read ends an edit as Esc would. Weak, so the keyboard module replaces it.
#include "core/value.h"

[[gnu::weak]] quax* kbd_read_key_at_cursor(const char*) { return val_word(std_esc_key); }
