// The three caches and the memory flush.
//
// Open-addressed hash tables: the record cache ('r') holds every record loaded from a record file
// and the cached index blocks; the string cache ('s') one shared heap value per short value and
// long text; the procedure cache ('p') the 16-byte entries of the built-in table and of method
// lookups. A slot of 'r' and 's' is the farptr of a heap value (0 = empty); a slot of 'p' is a
// whole 16-byte entry, empty when its first 16-bit word is 0. The caches are sized from the free
// memory at start-up; mem_flush writes changed records back, drops what is not permanent and
// rebuilds them.
#pragma once
#include <cstdint>

struct quax;

struct cache_table {
    uint32_t size;   // slots ('r', 's'), or 16-bit words ('p': eight per entry)
    uint8_t state;   // 1 = on; anything else = off (lookups miss, additions are dropped)
    uint8_t* slots;  // the slot table, a tagged far buffer ("Cache")
    int32_t hits;
    int32_t misses;
    int32_t hash_crashes; // probe steps taken past an occupied slot
    int32_t hash_firsts;  // hits at the home slot
};
extern cache_table cache_records;    // 'r'
extern cache_table cache_strings;    // 's'
extern cache_table cache_procedures; // 'p'
inline constexpr uint32_t CACHE_PROC_ENTRY = 16; // bytes of one procedure-cache entry

// The general statistics shown by Quax:Status (file reads and writes are counted by core/fileio).
extern int32_t cache_flush_count; // every call of mem_flush
extern int32_t cache_ndel_count;  // permanent records kept by the last flush
// Bumped by every change of the record cache's slots (and its making and release): while it stands,
// a record found by cache_find is still the one a new lookup of the same key would find.
extern uint64_t cache_records_generation;

// The slot counts for free far memory of free_kb: a = free_kb / 25 - 1 held to 4..64; records and
// strings min(a * 512, 31000); procedures min(a * 2048, 31000) words, a multiple of 8, at least 4000.
void cache_sizes(int32_t free_kb, uint32_t* records, uint32_t* strings, uint32_t* procedures);
// Sizes and creates the three caches, then makes the standard words (caches_building set). A cache
// used before cache_init is created then, so nothing made early misses its sharing.
void cache_init();
// State 1, the size, a zeroed slot table of the slot width of the cache times size.
void cache_create(uint32_t size, cache_table* cache);
// The entry, or null. 'r': key is a quax (val_equal); 's': key is length bytes of data, matched
// with the kind bits of `kind_bits` (0x01-0x10); 'p': key is a 16-byte entry, and a hit copies the
// entry's first and last 4 bytes into the key (which must then be writable).
void* cache_find(char kind, uint32_t length, const void* key, uint8_t kind_bits = 0);
// Stores the entry (a heap value; for 'p' a 16-byte entry, copied) in the first free slot of its
// probe sequence. No slot: left uncached, or error 10201 while the caches are being built.
void cache_add(char kind, void* entry);
// Frees the little-used index blocks of the record cache (nothing while flush_barred).
void cache_purge_blocks();
// The memory flush: 'r' reduce, 'i' idle (gives way to a waiting key), 'n' final (frees the caches).
void mem_flush(char mode);
// The built-ins Quax:Status (shows the figures, waits for a key) and Quax:StatusClear (zeroes the
// counters). Both return the true value.
quax* cache_quax_status();
quax* cache_quax_status_clear();
// The text of one cache's figures as Quax:Status shows it ("Cache is OFF" when off).
void cache_write_figures(const cache_table* cache, void (*write)(const char*));
