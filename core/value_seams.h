// What the value module needs from its neighbours before their own code exists: the string and
// record caches and the store. Each declaration moves to its owner's header when that lands; the
// stand-ins live in core/cache_stub.cpp and core/store_stub.cpp.
#pragma once
#include <cstdint>
#include "core/value.h"

// The caches (core/cache.h): the entry or null; 's' matches length bytes with the kind bits.
void* cache_find(char kind, uint32_t length, const void* key, uint8_t kind_bits);
void cache_add(char kind, void* entry);

// The store.
quax* store_load_value(quax* ref);
int store_delete_value(quax* v);
void store_save_at_level(int16_t file, quax* v);

