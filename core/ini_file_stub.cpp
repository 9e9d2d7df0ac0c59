// Stand-in for the INI file until it is read: every setting keeps its default. Weak, so the real
// INI reader replaces it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void ini_read() {}
[[gnu::weak]] void ini_free() {}
