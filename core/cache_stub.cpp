// Stand-in for the string and record caches until they are built: one small open-addressed table
// per kind, matched the way the caches match. Weak, so the real caches replace it when linked.
#include <cstring>
#include "core/value.h"
#include "core/value_seams.h"

namespace {
// Static storage starts zeroed, so null marks an empty slot. Nothing here clears a slot, which
// keeps probe sequences unbroken.
constexpr uint32_t stub_slots = 1 << 16;
quax* stub_strings[stub_slots];
quax* stub_records[stub_slots];

// Values of up to 8 bytes are compared in data itself, longer ones through q_payload.
bool string_matches(quax* e, uint32_t length, const void* key, uint8_t kind_bits) {
    if (e->size != length || (e->kind & QK_IDENTITY) != (kind_bits & QK_IDENTITY)) return false;
    const void* bytes = e->size <= 8 ? static_cast<const void*>(e->data) : q_payload(e);
    return std::memcmp(bytes, key, length) == 0;
}
// FNV-1a over the key bytes, reduced to a slot; a zero-length key lands on slot 40389.
uint32_t string_home(uint32_t length, const void* key) {
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < length; i++) h = (h ^ static_cast<const uint8_t*>(key)[i]) * 16777619u;
    return h % stub_slots;
}
// Hashes the first nine bytes of the quax itself, so equal records must agree in them to share a
// home slot.
uint32_t record_home(const quax* q) { return string_home(9, q) ^ (q->kind & QK_IDENTITY); }
} // namespace

[[gnu::weak]] void* cache_find(char kind, uint32_t length, const void* key, uint8_t kind_bits) {
    if (!key) return nullptr;
    bool strings = kind == 's';
    if (!strings && kind != 'r') return nullptr;
    auto* q = static_cast<const quax*>(key);
    uint32_t at = strings ? string_home(length, key) : record_home(q) % stub_slots;
    for (uint32_t i = 0; i < stub_slots; i++, at = (at + 1) % stub_slots) {
        quax* e = strings ? stub_strings[at] : stub_records[at];
        // cache_add would have filled this gap, so the key cannot lie further on.
        if (!e) return nullptr;
        if (strings ? string_matches(e, length, key, kind_bits) : val_equal(e, q)) return e;
    }
    return nullptr;
}

// Keeps the pointer without looking for duplicates; cache_find returns whichever equal entry comes
// first in probe order.
[[gnu::weak]] void cache_add(char kind, void* entry) {
    auto* e = static_cast<quax*>(entry);
    if (!e || (kind != 's' && kind != 'r')) return;
    bool strings = kind == 's';
    uint32_t at = strings ? string_home(e->size, e->size <= 8 ? static_cast<void*>(e->data) : q_payload(e))
                          : record_home(e) % stub_slots;
    // Wraps from slot 65535 to 0; with no free slot the entry stays uncached.
    for (uint32_t i = 0; i < stub_slots; i++, at = (at + 1) % stub_slots) {
        quax*& slot = strings ? stub_strings[at] : stub_records[at];
        if (!slot) {
            slot = e;
            return;
        }
    }
}
