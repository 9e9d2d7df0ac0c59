// Stand-in for the window side of element access until windows are built: there is no current
// window, so no structure is a window's. Weak, so the window system replaces it.
#include "lang/element.h"

[[gnu::weak]] quax* win_current_structure() { return nullptr; }
[[gnu::weak]] void win_get_member(word_entry*) {}
[[gnu::weak]] void win_set_member(word_entry*, quax*) {}
