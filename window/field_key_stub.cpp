// Stand-in for the field items' part of reading a key until the input loop lands: no window has
// field items that take keys, so every key goes on unused. Weak, so the input loop replaces it.
#include "window/field.h"

[[gnu::weak]] quax* fld_handle_key(quax* key) { return key; }
