// Stand-in for the event lists until they are built: no handler is registered. Weak, so the real
// events replace it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void event_add_global(const char*, const char*) {}
