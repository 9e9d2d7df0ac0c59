// Stand-in for the store until it is built: nothing is loaded, stored or deleted. Weak, so the
// real store replaces it when linked.
#include "core/value.h"
#include "core/store_seams.h"

// No record file is read yet: a reference that the record cache does not hold stands for nothing.
[[gnu::weak]] quax* store_load_value(quax*) { return nullptr; }

// Values are kept: without the reference search nothing can be shown to be unreferenced.
[[gnu::weak]] int store_delete_value(quax*) { return 1; }

// Values stay in memory.
[[gnu::weak]] void store_save_at_level(int16_t, quax*) {}
