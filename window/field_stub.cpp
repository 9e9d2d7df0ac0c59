// Stand-in for field items until they land: no definition line makes an item, so no window has a
// field list to fit, draw or free. Weak, so the field module replaces it when linked.
#include "window/field.h"

[[gnu::weak]] void fld_window_item(quax*, quax*) {}
[[gnu::weak]] field_item* fld_get_item(int16_t, field_list*) { return nullptr; }
[[gnu::weak]] void fld_fit_size(int16_t*, int16_t*, int16_t*) {}
[[gnu::weak]] void fld_refresh_all() {}
[[gnu::weak]] void fld_reset_checks() {}
[[gnu::weak]] void fld_free_list(field_list*) {}
