// Stand-in for the language-written modules (hot keys, debugger) until they are
// built: they register nothing. Weak, so each module's own registration replaces it.
#include "lang/builtin.h"

[[gnu::weak]] void define_hotkey() {}
[[gnu::weak]] void define_debugger() {}
