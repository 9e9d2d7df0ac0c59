// Stand-in for the far arena and the tagged buffers until they are built: a reserved region and a
// bump allocator that never reuses memory. Weak, so the real allocator replaces it when linked.
#include <sys/mman.h>
#include <cstring>
#include "core/arena.h"
#include "core/memory.h"

[[gnu::weak]] uint8_t* arena_base = nullptr;
[[gnu::weak]] size_t arena_size = 0;
static size_t stub_used = 16; // offset 0 is null

[[gnu::weak]] bool arena_init() {
    if (arena_base) return true;
    size_t want = size_t{1} << 30;
    void* p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    arena_base = static_cast<uint8_t*>(p);
    arena_size = want;
    return true;
}

[[gnu::weak]] void* mem_far_alloc(uint32_t size, const char*, const void* source) {
    if (!arena_init() || stub_used + size + 16 > arena_size) return nullptr;
    uint8_t* p = arena_base + stub_used;
    stub_used += (size + 15) & ~size_t{15};
    if (size == 0) stub_used += 16;
    if (source)
        std::memcpy(p, source, size);
    else
        std::memset(p, 0, size);
    return p;
}

[[gnu::weak]] void mem_far_free(void*, const char*) {}

[[gnu::weak]] char* mem_far_strdup(const char* tag, const char* text) {
    if (!text || !*text) return nullptr;
    return static_cast<char*>(mem_far_alloc(static_cast<uint32_t>(std::strlen(text) + 1), tag, text));
}
