// The value quax: the one 10-byte value of the language and of the C interface.
//
// Bytes 0-7 hold the data (int32, double, up to 7 characters and their zero, a farptr to a heap
// value, or a record_address), byte 8 the size, byte 9 the kind flags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "core/arena.h"

enum : uint8_t {
    QK_TEXT = 0x01,
    QK_RECORD = 0x02,
    QK_SUB = 0x04, // with QK_NUMBER: integer; with QK_TEXT: no capitals; with QK_RECORD: array block
    QK_NUMBER = 0x08,
    QK_INDIRECT = 0x10,
    QK_STORED = 0x20,
    QK_ALLOCATED = 0x40,
    QK_PERMANENT = 0x80,
};

#pragma pack(push, 1)
struct quax {
    uint8_t data[8];
    uint8_t size;
    uint8_t kind;
};
// A stored reference: first block, line within a text (0 = the record itself), file number.
struct record_address {
    int32_t block;
    uint16_t line;
    int16_t file;
};
#pragma pack(pop)
static_assert(sizeof(quax) == 10);
static_assert(offsetof(quax, size) == 8 && offsetof(quax, kind) == 9);
static_assert(sizeof(record_address) == 8);

// Field access without aliasing trouble.
inline int32_t q_int(const quax* q) { int32_t v; std::memcpy(&v, q->data, 4); return v; }
inline double q_double(const quax* q) { double v; std::memcpy(&v, q->data, 8); return v; }
inline farptr q_far(const quax* q) { farptr v; std::memcpy(&v, q->data, 4); return v; }
inline void q_set_far(quax* q, farptr f) { std::memcpy(q->data, &f, 4); }
inline record_address q_addr(const quax* q) { record_address a; std::memcpy(&a, q->data, 8); return a; }
inline void q_set_addr(quax* q, const record_address& a) { std::memcpy(q->data, &a, 8); }
inline bool q_is_null(const quax* q) { return !q || (q->size == 0 && q->kind == 0); }
