// Tagged buffers and memory statistics.
//
// Every allocation of the system goes through here: a buffer carries a text tag naming what it
// holds, and every release names a tag of the caller, so a wrong release is reported by both.
// Buffers are carved from the far arena (core/arena.h). A guard byte stands before and after the
// data; the arena's block map tells a live buffer, a released one and a stray pointer apart, so a
// second release or the release of something that is no buffer never reads foreign memory.
//
// The figures (counts, bytes, peaks, stack use) predict the free memory; qfarheapcheck, the check
// long loops call, flushes memory when the prediction falls below what is wanted. Near and far
// buffers both live in the arena; they differ in guard, figures and release.
//
// Functions with two forms (quaxdos in dos/memory.cpp, quaxwin in window/win/memory.cpp):
// qfarheapcheck, mem_near_left_kb, mem_report_write, mem_write_report, mem_counted_extra.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/arena.h"

struct quax;

// The header in front of the data of every buffer. One more guard byte, equal to the head guard,
// follows the data (at data + size).
struct buffer_header {
    uint8_t guard;    // MEM_GUARD_FAR, MEM_GUARD_NEAR, or MEM_GUARD_FREED once released
    uint8_t spare;
    uint16_t spare2;
    uint32_t size;    // data bytes as asked for
    const char* tag;  // the tag given at allocation (a text that lives as long as the program)
    farptr previous;  // the data of the buffer allocated before this one (0 at the end)
    farptr next;      // the data of the buffer allocated after this one (0 for the newest)
};
static_assert(sizeof(buffer_header) == 24);
inline constexpr uint32_t MEM_HEADER = sizeof(buffer_header);
inline constexpr uint8_t MEM_GUARD_FAR = 'q';
inline constexpr uint8_t MEM_GUARD_NEAR = 'n';
inline constexpr uint8_t MEM_GUARD_FREED = 'f';
inline buffer_header* mem_header(const void* data) {
    return reinterpret_cast<buffer_header*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) -
                                            MEM_HEADER);
}

// --- The figures --------------------------------------------------------------------------------
extern int32_t mem_far_count, mem_near_count; // buffers allocated and not yet released
extern int32_t mem_far_bytes, mem_near_bytes; // sum of size + mem_counted_extra over them
extern int32_t mem_far_peak, mem_near_peak;   // highest value the byte figures reached
extern int32_t mem_start_far_k, mem_start_near_k;
extern uintptr_t mem_stack_base, mem_lowest_stack; // 0 until mem_init_figures
extern int32_t mem_most_stack;                     // stack base - lowest stack
extern int16_t mem_threshold;                      // the low-memory threshold in KB
extern farptr mem_list_head;                       // the data of the newest buffer
extern bool mem_status_on;                         // INI "Mem Status", read once at start-up
// Counted bytes per buffer beyond its size: 31 in quaxdos, 33 in quaxwin (the block and the
// heap's own overhead of the program's platform). Defined by each form.
extern const int32_t mem_counted_extra;

// Sets the start figures from the free far memory F (KB): far F - F/10, near F/10, the threshold
// max(30, far/10); the stack base and lowest stack become the address of the caller's local.
void mem_init_figures(const void* stack_local);
// Sets the start figures to far_k and near_k, and the threshold from far_k as above.
void mem_set_start_figures(int32_t far_k, int32_t near_k);

// --- Buffers -------------------------------------------------------------------------------------
// size bytes copied from the source, or zeroed for a null source. Exhausted memory (twice, with a
// purge of the record cache's blocks between) is error 10300, fatal.
void* mem_far_alloc(uint32_t size, const char* tag, const void* source);
void* mem_near_alloc(uint32_t size, const char* tag, const void* source);
// Null is ignored. A pointer that is no buffer: 10103; a released buffer: 20103 "Buffer already
// freed:"; a broken trailing guard: 20103 "Buffer overrun:" (the buffer stays allocated).
void mem_far_free(void* data, const char* caller_tag);
void mem_near_free(void* data, const char* caller_tag);
// A copy of the text with its terminator; null for a null or empty text.
char* mem_far_strdup(const char* tag, const char* text);
char* mem_near_strdup(const char* tag, const char* text);
// The caller's buffer zeroed over its capacity when size + 1 < capacity, else a new near buffer of
// size + 1 bytes ("TMP Buffer"). mem_free_temp releases it unless it is the caller's own.
char* mem_get_temp(uint32_t size, uint32_t capacity, char* caller_buffer);
void mem_free_temp(char* caller_buffer, char* buffer);
// The live buffer whose data is p (its header), or null for anything else. Reads only the arena's
// block map and, for a block start, the header the allocator wrote.
buffer_header* mem_find_buffer(const void* p);

// --- Free memory and the memory check ------------------------------------------------------------
int32_t mem_far_left_kb();         // the budget left, in KB
int32_t mem_near_left_kb();        // quaxdos: at most 63; quaxwin: 0
int16_t mem_predict_far_left();    // start far K - (far bytes + most stack used) / 1024
int16_t mem_predict_near_left();   // start near K - (near bytes + most stack used) / 1024
// The stop flag; flushes memory first when the prediction is below K wanted (0: the threshold).
extern "C" uint8_t qfarheapcheck(int16_t k_wanted);
// Quax:Flush (K): K below 1 forces a flush; then the memory check. Returns null.
quax* mem_quax_flush(quax* k);

// --- The memory report ---------------------------------------------------------------------------
// A piece of report text: to the current window, and to the report file (quaxwin) or the console
// (quaxdos, when no window is open).
void mem_report_write(const char* text);
// One figure formatted into an 84-byte buffer and written.
void mem_report_printf(const char* format, int32_t value);
void mem_write_statistics(); // the thirteen statistics lines
void mem_dump_buffers();     // one entry per live buffer, newest first
// The text of one dump entry, into out (cap bytes); never reads past the buffer's data.
void mem_dump_entry(const buffer_header* h, const uint8_t* data, char* out, size_t cap);
void mem_write_report();     // at program end, when buffers remain
// What both forms of the report write: the statistics, the dump, a wait in an open window, "\n".
void mem_write_report_body();
