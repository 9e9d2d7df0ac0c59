// Stand-in for the tagged buffers until they are built: weak definitions on the C heap, which the
// real allocator's definitions replace at link time.
#include "core/memory.h"
#include <cstdlib>
#include <cstring>

__attribute__((weak)) void* mem_far_alloc(uint32_t size, const char*, const void* source) {
    void* p = std::calloc(1, size ? size : 1);
    if (p && source) std::memcpy(p, source, size);
    return p;
}
__attribute__((weak)) void* mem_near_alloc(uint32_t size, const char* tag, const void* source) {
    return mem_far_alloc(size, tag, source);
}
__attribute__((weak)) void mem_far_free(void* data, const char*) { std::free(data); }
__attribute__((weak)) void mem_near_free(void* data, const char*) { std::free(data); }
__attribute__((weak)) char* mem_far_strdup(const char* tag, const char* text) {
    if (!text) return nullptr;
    return static_cast<char*>(mem_far_alloc(static_cast<uint32_t>(std::strlen(text) + 1), tag, text));
}
__attribute__((weak)) char* mem_near_strdup(const char* tag, const char* text) {
    return mem_far_strdup(tag, text);
}
