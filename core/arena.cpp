// The far arena and the block allocator under the tagged buffers.
//
// The arena is one reservation (MAP_NORESERVE: pages are committed as they are touched). Blocks
// are carved from it by a bump pointer and kept, once released, on one free list per size class.
// A block never splits or merges, so its start stays a block start for the life of the arena: the
// tagged-buffer layer relies on that to tell a live buffer, a released one and a stray pointer
// apart without reading memory that might belong to someone else.
//
// The budget (QUAX_MEMORY_KB, default 16384) stands for the free far memory of the machine. What
// the live blocks are charged may not pass it: an allocation that would is refused like an
// exhausted heap, so the low-memory paths of the system run here as they would on a small
// machine. A block is charged what its caller counts for it (a buffer: its size and the system's
// counted overhead), never its rounding here, which the machine would not have had to pay: the
// memory figures then predict exactly when the budget runs out.
#include "core/arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <vector>


#if defined(QUAX_ASAN)
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

uint8_t* arena_base = nullptr;
size_t arena_size = 0;

uint64_t arena_budget = 0;  // bytes the live blocks may take
uint64_t arena_in_use = 0;  // what the live blocks are charged against the budget

namespace {

constexpr size_t ARENA_MAX = size_t{1} << 32;  // offsets are 32 bits
constexpr size_t ARENA_MIN = size_t{16} << 20; // give up below this
constexpr uint32_t ARENA_FIRST = 64;           // offset 0 is null; keep clear of it
constexpr uint32_t LARGE_BLOCK = 64 * 1024;    // released blocks this big give their pages back

// Size classes: 16-byte steps up to 1 KB, then four steps per doubling.
constexpr int SMALL_CLASSES = 64;
constexpr int CLASS_COUNT = SMALL_CLASSES + 4 * 22;

uint64_t arena_bump = 0;               // next offset never handed out
// Released blocks of each class. The links live here, not in the blocks, so a released block is
// never written: its header still tells the buffer layer what it was.
std::vector<farptr> free_lists[CLASS_COUNT];
uint8_t* block_class = nullptr;        // class + 1 per 16-byte unit at a block start, else 0

int class_of(uint64_t bytes, uint64_t* rounded) {
    if (bytes <= 1024) {
        uint64_t r = (bytes + 15) & ~uint64_t{15};
        if (r == 0) r = 16;
        *rounded = r;
        return static_cast<int>(r / 16) - 1;
    }
    // bytes in (2^k, 2^(k+1)]: four classes of 2^(k-2) each
    int k = 63 - __builtin_clzll(bytes - 1); // 2^k < bytes <= 2^(k+1)
    uint64_t step = uint64_t{1} << (k - 2);
    uint64_t r = (bytes + step - 1) & ~(step - 1);
    int sub = static_cast<int>((r >> (k - 2)) - 4); // 1..4
    *rounded = r;
    return SMALL_CLASSES + (k - 10) * 4 + sub - 1;
}

uint64_t class_bytes(int c) {
    if (c < SMALL_CLASSES) return static_cast<uint64_t>(c + 1) * 16;
    int k = (c - SMALL_CLASSES) / 4 + 10;
    int sub = (c - SMALL_CLASSES) % 4 + 1;
    return (uint64_t{1} << (k - 2)) * static_cast<uint64_t>(sub + 4);
}

uint64_t budget_from_environment() {
    const char* e = std::getenv("QUAX_MEMORY_KB");
    long long kb = 16384;
    if (e && *e) {
        char* end = nullptr;
        long long v = std::strtoll(e, &end, 10);
        if (end && *end == 0 && v > 0) kb = v;
    }
    if (kb > (1LL << 22)) kb = 1LL << 22; // no more than the arena can hold
    return static_cast<uint64_t>(kb) * 1024;
}

} // namespace

bool arena_init() {
    if (arena_base) return true;
    for (size_t size = ARENA_MAX; size >= ARENA_MIN; size /= 2) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) continue;
        // One class byte per 16 bytes of arena, reserved the same way.
        void* m = mmap(nullptr, size / 16, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m == MAP_FAILED) {
            munmap(p, size);
            continue;
        }
        arena_base = static_cast<uint8_t*>(p);
        arena_size = size;
        block_class = static_cast<uint8_t*>(m);
        arena_bump = ARENA_FIRST;
        arena_budget = budget_from_environment();
        return true;
    }
    return false;
}

void* arena_alloc(uint64_t bytes, uint64_t charge, uint64_t* granted) {
    if (!arena_init()) return nullptr;
    uint64_t rounded = 0;
    int c = class_of(bytes, &rounded);
    if (c >= CLASS_COUNT || arena_in_use + charge > arena_budget) return nullptr;
    uint8_t* block;
    if (!free_lists[c].empty()) {
        block = arena_base + free_lists[c].back();
        free_lists[c].pop_back();
        ARENA_UNPOISON(block, rounded);
    } else {
        if (arena_bump + rounded > arena_size) return nullptr;
        block = arena_base + arena_bump;
        block_class[arena_bump / 16] = static_cast<uint8_t>(c + 1);
        arena_bump += rounded;
        ARENA_UNPOISON(block, rounded);
    }
    arena_in_use += charge;
    *granted = rounded;
    return block;
}

uint64_t arena_block_bytes(const void* block) {
    if (!arena_contains(block)) return 0;
    uint64_t off = static_cast<const uint8_t*>(block) - arena_base;
    if (off % 16 || off >= arena_bump) return 0;
    int c = block_class[off / 16];
    return c ? class_bytes(c - 1) : 0;
}

void arena_release(void* block, uint64_t charge) {
    uint64_t bytes = arena_block_bytes(block);
    if (!bytes) return;
    auto* b = static_cast<uint8_t*>(block);
    uint64_t off = b - arena_base;
    int c = block_class[off / 16] - 1;
    if (bytes >= LARGE_BLOCK) {
        // Give the whole pages past the block's first page back to the system.
        uintptr_t from = (reinterpret_cast<uintptr_t>(b) + 4096 + 4095) & ~uintptr_t{4095};
        uintptr_t to = (reinterpret_cast<uintptr_t>(b) + bytes) & ~uintptr_t{4095};
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    free_lists[c].push_back(static_cast<farptr>(off));
    arena_in_use -= charge < arena_in_use ? charge : arena_in_use;
}

void arena_poison(const void* p, uint64_t n) { ARENA_POISON(p, n); }
void arena_unpoison(const void* p, uint64_t n) { ARENA_UNPOISON(p, n); }
