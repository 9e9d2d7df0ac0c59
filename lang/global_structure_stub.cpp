// Stand-in for the global structure until it is built: members are set nowhere. Weak, so the
// real global structure replaces it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void global_set_text(const char*, const char*) {}
[[gnu::weak]] void store_detach_global() {}
