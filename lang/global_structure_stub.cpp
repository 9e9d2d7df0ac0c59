// Stand-in for the global structure's tie to the program's data file until the store is built:
// there is nothing to detach. Weak, so the real store replaces it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void store_detach_global() {}
