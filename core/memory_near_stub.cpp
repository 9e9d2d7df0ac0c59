// Stand-in for the near tagged buffers until they are built: taken from the far stand-in. Weak,
// so the real allocator replaces it when linked.
#include "core/memory.h"

[[gnu::weak]] void* mem_near_alloc(uint32_t size, const char* tag, const void* source) {
    return mem_far_alloc(size, tag, source);
}
[[gnu::weak]] void mem_near_free(void* data, const char* caller_tag) { mem_far_free(data, caller_tag); }
[[gnu::weak]] char* mem_near_strdup(const char* tag, const char* text) { return mem_far_strdup(tag, text); }
