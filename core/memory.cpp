// Tagged buffers: allocation, release, the figures and the report writer (see core/memory.h).
//
// A buffer is one arena block: the 24-byte header, the data, one trailing guard byte. The arena
// never moves, splits or merges a block, so a header stays where it was written: a pointer is
// first checked against the arena's block map, and only a block start is ever read. A released
// buffer keeps its header (guard 'f', size, tag) until its block is handed out again, so a second
// release is reported by its own tag. All live buffers are on one doubly linked list, newest
// first, so an unlink never walks it.
#include "core/memory.h"

#include <cstdio>
#include <cstring>

#include "core/cache.h"
#include "core/error.h"
#include "core/runstate.h"
#include "core/report_window.h"
#include "core/value.h"

int32_t mem_far_count = 0, mem_near_count = 0;
int32_t mem_far_bytes = 0, mem_near_bytes = 0;
int32_t mem_far_peak = 0, mem_near_peak = 0;
int32_t mem_start_far_k = 0, mem_start_near_k = 0;
uintptr_t mem_stack_base = 0, mem_lowest_stack = 0;
int32_t mem_most_stack = 0;
int16_t mem_threshold = 30;
farptr mem_list_head = FAR_NULL;
bool mem_status_on = false;

void mem_set_start_figures(int32_t far_k, int32_t near_k) {
    mem_start_far_k = far_k;
    mem_start_near_k = near_k;
    int32_t t = far_k / 10;
    mem_threshold = static_cast<int16_t>(t < 30 ? 30 : (t > 32767 ? 32767 : t));
}

void mem_init_figures(const void* stack_local) {
    int32_t f = mem_far_left_kb();
    mem_set_start_figures(f - f / 10, f / 10);
    mem_stack_base = mem_lowest_stack = reinterpret_cast<uintptr_t>(stack_local);
    mem_most_stack = 0;
}

namespace {

// Every allocation lowers the lowest stack to its own frame when that is lower.
inline void track_stack() {
    if (!mem_stack_base) return;
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < mem_lowest_stack) {
        mem_lowest_stack = here;
        uintptr_t used = mem_stack_base - here;
        mem_most_stack = used > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(used);
    }
}

void* alloc_buffer(uint32_t size, const char* tag, const void* source, uint8_t guard) {
    track_stack();
    uint64_t granted = 0;
    uint64_t want = uint64_t{MEM_HEADER} + size + 1;
    uint64_t charge = uint64_t{size} + mem_counted_extra;
    void* block = arena_alloc(want, charge, &granted);
    if (!block) {
        cache_purge_blocks();
        state_set(memory_low);
        block = arena_alloc(want, charge, &granted);
    }
    if (!block) {
        state_clear(startup_complete);
        err_raise(10300, "Out of Memory");
        return nullptr;
    }
    int32_t counted = static_cast<int32_t>(size) + mem_counted_extra;
    if (guard == MEM_GUARD_FAR) {
        mem_far_count++;
        mem_far_bytes += counted;
        if (mem_far_bytes > mem_far_peak) mem_far_peak = mem_far_bytes;
    } else {
        mem_near_count++;
        mem_near_bytes += counted;
        if (mem_near_bytes > mem_near_peak) mem_near_peak = mem_near_bytes;
    }
    auto* h = static_cast<buffer_header*>(block);
    uint8_t* data = static_cast<uint8_t*>(block) + MEM_HEADER;
    h->guard = guard;
    h->spare = 0;
    h->spare2 = 0;
    h->size = size;
    h->tag = tag ? tag : "";
    h->previous = mem_list_head;
    h->next = FAR_NULL;
    farptr self = far_of(data);
    if (mem_list_head) mem_header(far_ptr(mem_list_head))->next = self;
    mem_list_head = self;
    data[size] = guard;
    // The trailing guard and the rounding after it are off limits to the buffer's user.
    arena_poison(data + size, granted - MEM_HEADER - size);
    if (mem_status_on) win_show_memory_status();
    if (source)
        std::memcpy(data, source, size);
    else
        std::memset(data, 0, size);
    return data;
}

void unlink_buffer(buffer_header* h, farptr self) {
    if (h->previous) mem_header(far_ptr(h->previous))->next = h->next;
    if (h->next)
        mem_header(far_ptr(h->next))->previous = h->previous;
    else if (mem_list_head == self)
        mem_list_head = h->previous;
    else
        err_raise(10104, "Can not unlink memory!!");
    h->previous = h->next = FAR_NULL;
}

// The header of the block that starts MEM_HEADER bytes before p, live or released; null when no
// block of the arena starts there.
buffer_header* block_header(const void* p) {
    auto* d = static_cast<const uint8_t*>(p);
    if (!arena_contains(d) || static_cast<size_t>(d - arena_base) < MEM_HEADER) return nullptr;
    const uint8_t* block = d - MEM_HEADER;
    if (arena_block_bytes(block) == 0) return nullptr;
    return reinterpret_cast<buffer_header*>(const_cast<uint8_t*>(block));
}

void free_buffer(void* data, const char* caller_tag, uint8_t guard) {
    if (!data) return;
    buffer_header* h = block_header(data);
    if (!h) {
        err_raise(10103, "Bad free offset from", caller_tag);
        return; // nothing there is ours to read
    }
    if (h->guard != guard) {
        err_raise(20103, "Buffer already freed:", h->tag, "at", caller_tag);
        return;
    }
    auto* d = static_cast<uint8_t*>(data);
    uint64_t block_bytes = arena_block_bytes(h);
    arena_unpoison(d + h->size, 1);
    if (d[h->size] != guard) {
        arena_poison(d + h->size, 1);
        err_raise(20103, "Buffer overrun:", h->tag, "at", caller_tag);
        return;
    }
    h->guard = MEM_GUARD_FREED;
    d[h->size] = MEM_GUARD_FREED;
    int32_t counted = static_cast<int32_t>(h->size) + mem_counted_extra;
    if (guard == MEM_GUARD_FAR) {
        mem_far_count--;
        mem_far_bytes -= counted;
    } else {
        mem_near_count--;
        mem_near_bytes -= counted;
    }
    unlink_buffer(h, far_of(data));
    arena_poison(d, block_bytes - MEM_HEADER);
    arena_release(h, static_cast<uint64_t>(counted));
    if (mem_status_on) win_show_memory_status();
}

char* strdup_buffer(const char* tag, const char* text, uint8_t guard) {
    if (!text || !*text) return nullptr;
    auto n = static_cast<uint32_t>(std::strlen(text) + 1);
    return static_cast<char*>(alloc_buffer(n, tag, text, guard));
}

} // namespace

void* mem_far_alloc(uint32_t size, const char* tag, const void* source) {
    return alloc_buffer(size, tag, source, MEM_GUARD_FAR);
}
void* mem_near_alloc(uint32_t size, const char* tag, const void* source) {
    return alloc_buffer(size, tag, source, MEM_GUARD_NEAR);
}
void mem_far_free(void* data, const char* caller_tag) { free_buffer(data, caller_tag, MEM_GUARD_FAR); }
void mem_near_free(void* data, const char* caller_tag) {
    free_buffer(data, caller_tag, MEM_GUARD_NEAR);
}
char* mem_far_strdup(const char* tag, const char* text) { return strdup_buffer(tag, text, MEM_GUARD_FAR); }
char* mem_near_strdup(const char* tag, const char* text) {
    return strdup_buffer(tag, text, MEM_GUARD_NEAR);
}

char* mem_get_temp(uint32_t size, uint32_t capacity, char* caller_buffer) {
    if (caller_buffer && uint64_t{size} + 1 < capacity) {
        std::memset(caller_buffer, 0, capacity);
        return caller_buffer;
    }
    return static_cast<char*>(mem_near_alloc(size + 1, "TMP Buffer", nullptr));
}

void mem_free_temp(char* caller_buffer, char* buffer) {
    if (buffer != caller_buffer) mem_near_free(buffer, "TBF");
}

buffer_header* mem_find_buffer(const void* p) {
    buffer_header* h = p ? block_header(p) : nullptr;
    if (!h || (h->guard != MEM_GUARD_FAR && h->guard != MEM_GUARD_NEAR)) return nullptr;
    return h;
}

int32_t mem_far_left_kb() {
    arena_init();
    uint64_t left = arena_budget > arena_in_use ? arena_budget - arena_in_use : 0;
    left >>= 10;
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(left);
}

// Held to the 16 bits of the figure: a budget above 32767K must not wrap into a negative one.
static int16_t predict_left(int32_t start_k, int32_t bytes) {
    int64_t k = start_k - ((int64_t{bytes} + mem_most_stack) >> 10);
    return static_cast<int16_t>(k < -32768 ? -32768 : (k > 32767 ? 32767 : k));
}
int16_t mem_predict_far_left() { return predict_left(mem_start_far_k, mem_far_bytes); }
int16_t mem_predict_near_left() { return predict_left(mem_start_near_k, mem_near_bytes); }

quax* mem_quax_flush(quax* k) {
    int32_t n = k ? val_get_int(k) : 0;
    if (n < 1) state_set(memory_low);
    qfarheapcheck(static_cast<int16_t>(n < -32768 ? -32768 : (n > 32767 ? 32767 : n)));
    return nullptr;
}

// --- The report ---------------------------------------------------------------------------------

void mem_report_printf(const char* format, int32_t value) {
    char line[84];
    std::snprintf(line, sizeof line, format, static_cast<long>(value));
    mem_report_write(line);
}

// The four lines of one heap: its buffers, their size, the heap at start and the heap now.
static void write_heap_figures(const char* const formats[4], int32_t count, int32_t bytes, int32_t start_k) {
    mem_report_printf(formats[0], count);
    mem_report_printf(formats[1], static_cast<int32_t>((int64_t{bytes} + 1023) / 1024));
    mem_report_printf(formats[2], start_k);
    mem_report_printf(formats[3], static_cast<int32_t>(start_k - (int64_t{bytes} + mem_most_stack) / 1024));
    mem_report_write("\n");
}

void mem_write_statistics() {
    auto k = [](int64_t bytes) { return static_cast<int32_t>((bytes + 1023) / 1024); };
    static const char* const far_lines[4] = {"Far Malloc Buffers   %ld \n", "Far Malloc Size      %ldK\n",
                                             "Original Far Heap    %ldK\n", "Current Far Heap     %ldK\n"};
    static const char* const near_lines[4] = {"Near Malloc Buffers  %ld \n", "Near Malloc Size     %ldK\n",
                                              "Original Near Heap   %ldK\n", "Current Near Heap    %ldK\n"};
    write_heap_figures(far_lines, mem_far_count, mem_far_bytes, mem_start_far_k);
    write_heap_figures(near_lines, mem_near_count, mem_near_bytes, mem_start_near_k);
    mem_report_printf("Most Far Heap Used   %ldK\n", k(mem_far_peak));
    mem_report_printf("Most Near Heap Used  %ldK\n", k(mem_near_peak));
    mem_report_printf("Most Stack Used      %ldK\n",
                      k(static_cast<int64_t>(mem_stack_base - mem_lowest_stack)));
    mem_report_write("\n");
    mem_report_printf("Predicted Core left  %ldK\n",
                      static_cast<int32_t>(mem_start_far_k -
                                           (int64_t{mem_far_peak} + mem_near_peak + 1023) / 1024));
    mem_report_printf("Farcoreleft Function %ldK\n", mem_far_left_kb());
}

// One entry of the dump: the kind, the tag, the size, then the data as text when it begins with
// more than min(size - 1, 10) characters, else as bytes. Nothing past the data is read.
void mem_dump_entry(const buffer_header* h, const uint8_t* data, char* out, size_t cap) {
    int len = std::snprintf(out, cap, "%s %-16s %5u bytes  ",
                            h->guard == MEM_GUARD_NEAR ? "(Near)" : "(Far) ", h->tag, h->size);
    auto put = [&](const char* fmt, unsigned v) {
        if (len >= 0 && static_cast<size_t>(len) < cap)
            len += std::snprintf(out + len, cap - len, fmt, v);
    };
    uint32_t size = h->size;
    uint32_t n = 0;
    while (n < size && data[n]) n++;
    uint32_t limit = size ? size - 1 : 0;
    if (limit > 10) limit = 10;
    if (n > limit) {
        put("<", 0);
        for (uint32_t i = 0; i < n && i < 40; i++) put("%c", data[i]);
        put(">\n", 0);
        return;
    }
    put("<", 0);
    uint32_t m = size ? size - 1 : 0;
    if (m > 37) m = 37;
    for (uint32_t i = 0; i < m; i++) put("%02x ", data[i]);
    if (m < size) put("%02x", data[m]);
    put(">\n", 0);
}

void mem_dump_buffers() {
    char line[256];
    for (farptr f = mem_list_head; f;) {
        auto* data = static_cast<const uint8_t*>(far_ptr(f));
        const buffer_header* h = mem_header(data);
        mem_dump_entry(h, data, line, sizeof line);
        mem_report_write(line);
        if (win_wait_escape()) break;
        f = h->previous;
    }
}

void mem_write_report_body() {
    mem_write_statistics();
    mem_dump_buffers();
    if (win_has_current()) {
        mem_report_write("Press Enter to continue . . .");
        win_wait_escape();
    }
    mem_report_write("\n");
}
