// Stand-in for the pointer to the global structure until element access makes it: no global
// structure exists yet. Weak, so the real one replaces it when linked.
#include "core/value.h"

[[gnu::weak]] quax* global_structure = nullptr;
