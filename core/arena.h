// The far arena: one reserved region from which every tagged buffer is carved.
//
// The system keeps 4-byte far pointers inside its 10-byte values and its records. Here such a
// field holds a farptr: a 32-bit offset into the arena. Offset 0 is null and 0xFFFFFFFF is the
// all-ones mark. Code works with ordinary pointers; only a field that the system stores in four
// bytes holds a farptr, converted at that boundary with far_of() and far_ptr().
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>

using farptr = uint32_t;
inline constexpr farptr FAR_NULL = 0;
inline constexpr farptr FAR_ALL_ONES = 0xFFFFFFFFu;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "record layouts are little-endian");

extern uint8_t* arena_base; // start of the reservation (offset 0 is never handed out)
extern size_t arena_size;   // bytes reserved

// Reserves the arena once (idempotent). Returns false when no region could be had.
bool arena_init();
// True when p lies inside the arena.
inline bool arena_contains(const void* p) {
    auto* b = static_cast<const uint8_t*>(p);
    return arena_base && b >= arena_base && b < arena_base + arena_size;
}
// Pointer to offset; null gives 0. The pointer must lie in the arena.
inline farptr far_of(const void* p) {
    if (!p) return FAR_NULL;
    assert(arena_contains(p));
    return static_cast<farptr>(static_cast<const uint8_t*>(p) - arena_base);
}
// Offset to pointer; 0 and the all-ones mark give null.
inline void* far_ptr(farptr f) {
    if (f == FAR_NULL || f == FAR_ALL_ONES) return nullptr;
    return arena_base + f;
}
template <typename T> inline T* far_as(farptr f) { return static_cast<T*>(far_ptr(f)); }

// --- The block allocator under the tagged buffers (core/memory.cpp is its one caller) ----------
extern uint64_t arena_budget; // bytes the live blocks may take: QUAX_MEMORY_KB (default 16384) KB
extern uint64_t arena_in_use; // what the live blocks are charged against the budget

// A block of at least bytes, 16-aligned, its size class in *granted; null when charging it to
// the budget or carving it from the reservation would pass either. A block is charged what its
// caller says it costs the machine the budget stands for, not its rounded size: so the budget
// runs out exactly where the caller's own figures say it does. The block's contents are whatever
// its last owner left.
void* arena_alloc(uint64_t bytes, uint64_t charge, uint64_t* granted);
// Returns a block to its class and its charge to the budget. A pointer that is no block start is
// ignored.
void arena_release(void* block, uint64_t charge);
// The size of the block that starts at the pointer, or 0 when no block ever started there.
uint64_t arena_block_bytes(const void* block);
// AddressSanitizer poisoning (no-ops in other builds).
void arena_poison(const void* p, uint64_t n);
void arena_unpoison(const void* p, uint64_t n);
