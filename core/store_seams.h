// What the value module needs from the store before the store exists. The declarations move to
// the store's header when it lands; the stand-ins live in core/store_stub.cpp.
#pragma once
#include <cstdint>
#include "core/value.h"

// The store.
quax* store_load_value(quax* ref);
int store_delete_value(quax* v);
void store_save_at_level(int16_t file, quax* v);

