// Stand-in for writing field lists out until the field module does it: every list stays in
// memory, and so does the window that holds it. Weak, so the field module replaces it when linked.
#include "window/field.h"

[[gnu::weak]] int32_t fld_swap_out(field_list*) { return 0; }
[[gnu::weak]] field_list* fld_swap_in(int32_t) { return nullptr; }
