// Stand-in for the parts of the value and utility layers that the caches and the memory check use,
// until those layers land. Every definition is weak, so the real one
// replaces it as soon as it is linked in; this file goes when they are all there.
#include <cstring>

#include "core/memory.h"
#include "core/util.h"
#include "core/value.h"

[[gnu::weak]] quax* std_words[std_count] = {};

[[gnu::weak]] void val_init_standard_words() {}

[[gnu::weak]] int val_equal(const quax* a, const quax* b) {
    static const quax null_value{};
    if (!a) a = &null_value;
    if (!b) b = &null_value;
    return std::memcmp(a->data, b->data, 9) == 0 && (a->kind & 0x1F) == (b->kind & 0x1F);
}

[[gnu::weak]] void val_free_heap(quax* v) {
    if (!v) return;
    std::memset(v, 0, sizeof(quax));
    mem_far_free(v, "QFR");
}

[[gnu::weak]] int32_t val_get_int(quax* v) {
    if (!v || (v->kind & QK_INT) != QK_INT) return 0;
    return q_int(v);
}

[[gnu::weak]] int16_t util_clamp(int16_t value, int16_t low, int16_t high) {
    return value < low ? low : (value > high ? high : value);
}

[[gnu::weak]] uint16_t util_hash_bytes(const void* buffer, uint32_t length) {
    if (!buffer || !length) return 0;
    auto* b = static_cast<const uint8_t*>(buffer);
    uint16_t h = 0, w = 0;
    uint32_t i = 0;
    for (; i + 1 < length; i += 2) {
        w = static_cast<uint16_t>(b[i] | (b[i + 1] << 8));
        h = static_cast<uint16_t>((h << 1) ^ w);
    }
    if (length & 1) h = static_cast<uint16_t>((h << 1) ^ ((w & 0xFF00) | b[length - 1]));
    return h;
}

[[gnu::weak]] uint16_t util_hash_value(const quax* q) {
    if (!q) return 0;
    auto* b = reinterpret_cast<const uint8_t*>(q);
    uint16_t w[5];
    for (int i = 0; i < 5; i++) w[i] = static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    return static_cast<uint16_t>(9 * w[0] + w[1] + 2 * w[2] + w[3] + (w[4] & 0x1FFF));
}
