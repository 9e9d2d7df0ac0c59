// The record, string and procedure caches, the memory flush and the status display
// (see core/cache.h).
//
// Invariant of every table: an entry can be found from its home slot by walking its probe
// sequence without meeting an empty slot. So nothing here empties a slot that a live entry may lie
// behind: the block purge leaves a tombstone (CACHE_GONE, never a value) that lookups step over and
// additions reuse, and a flush that keeps some entries clears the whole table and adds them back.
#include "core/cache.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/blocklink.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/flush_seams.h"
#include "core/memory.h"
#include "core/report_window.h"
#include "core/runstate.h"
#include "core/util.h"
#include "core/value.h"

extern quax* global_structure; // the global structure, once made: it outlives every flush


cache_table cache_records{};
cache_table cache_strings{};
cache_table cache_procedures{};
int32_t cache_flush_count = 0;
uint64_t cache_records_generation = 1;
int32_t cache_ndel_count = 0;

namespace {

constexpr farptr CACHE_GONE = FAR_ALL_ONES; // a slot emptied by the block purge
constexpr uint32_t NDEL_MAX = 256;          // permanent records a flush can keep
constexpr uint32_t CACHE_CROWDED = 512;      // probes that mark a table as crowded
// The line-chain pointers of a record's line_record (its top line and its next line), which a
// kept record must not carry across a flush: the lines they name are freed by it.
constexpr uint32_t LINE_TOP = VAL_HEADER + 16;
constexpr uint32_t LINE_NEXT = VAL_HEADER + 20;

cache_table* table_of(char kind) {
    switch (kind) {
    case 'r': return &cache_records;
    case 's': return &cache_strings;
    case 'p': return &cache_procedures;
    default: return nullptr;
    }
}

// Slots of 'r' and 's' hold a farptr; the procedure cache counts 16-bit words.
uint32_t slot_width(const cache_table* c) { return c == &cache_procedures ? 2 : 4; }

farptr slot_get(const cache_table* c, uint32_t i) {
    farptr f;
    std::memcpy(&f, c->slots + 4 * i, 4);
    return f;
}

void slot_set(cache_table* c, uint32_t i, farptr f) {
    if (c == &cache_records) cache_records_generation++;
    std::memcpy(c->slots + 4 * i, &f, 4);
}
quax* slot_value(const cache_table* c, uint32_t i) {
    farptr f = slot_get(c, i);
    return f == CACHE_GONE ? nullptr : far_as<quax>(f);
}

uint8_t* proc_entry(const cache_table* c, uint32_t word) { return c->slots + 2 * word; }
bool proc_empty(const uint8_t* e) { return e[0] == 0 && e[1] == 0; }

// The data bytes of a string-cache entry: inline for size 8 or less, else its payload.
const uint8_t* string_data(quax* v) {
    return v->size <= 8 ? v->data : reinterpret_cast<const uint8_t*>(q_payload(v));
}

uint32_t home_slot(char kind, const cache_table* c, const void* key, uint32_t length) {
    uint16_t h;
    if (kind == 'r')
        h = util_hash_value(static_cast<const quax*>(key));
    else if (kind == 's')
        h = util_hash_bytes(key, length);
    else {
        quax words;
        std::memcpy(&words, static_cast<const uint8_t*>(key) + 2, sizeof words);
        h = static_cast<uint16_t>(8 * util_hash_value(&words));
    }
    return h % c->size;
}

bool matches(char kind, const cache_table* c, uint32_t pos, const void* key, uint32_t length,
             uint8_t kind_bits) {
    if (kind == 'p')
        return std::memcmp(proc_entry(c, pos) + 1, static_cast<const uint8_t*>(key) + 1, 11) == 0;
    quax* e = slot_value(c, pos);
    if (!e) return false;
    if (kind == 'r') return val_equal(e, static_cast<const quax*>(key)) != 0;
    // A long text is the same text whether it is still held in memory or already stored (a word
    // interned while the swap file is open is stored there at once): 0x10 counts for short ones.
    const uint8_t bits = e->size > 8 ? 0x0F : 0x1F;
    if (e->size != length || (e->kind & bits) != (kind_bits & bits)) return false;
    const uint8_t* data = string_data(e);
    const auto* wanted = static_cast<const uint8_t*>(key);
    // Most entries that a walk passes differ in their first byte: no call for those.
    if (length && data[0] != wanted[0]) return false;
    if (std::memcmp(data, wanted, length) != 0) return false;
    if (e->size > 8 && state_has(strings_per_file)) {
        int16_t file;
        std::memcpy(&file, e->data + 6, 2);
        return file == (job_slot_current ? job_slot_current->file_number : 0);
    }
    return true;
}

bool slot_empty(char kind, const cache_table* c, uint32_t pos) {
    return kind == 'p' ? proc_empty(proc_entry(c, pos)) : slot_get(c, pos) == FAR_NULL;
}

// The probe sequence: home, then on by 10, 12, 14 ... slots ('p': 24, 40, 56 ... words), giving
// up when the step reaches the size.
template <typename Visit> void probe(char kind, const cache_table* c, uint32_t pos, Visit visit) {
    uint32_t grow = kind == 'p' ? 16 : 2;
    for (uint32_t step = 8; step < c->size; step += grow) {
        if (!visit(pos, step == 8)) return;
        // pos and step are below the size, so the sum wraps at most twice: no division.
        uint64_t next = uint64_t{pos} + step + grow;
        while (next >= c->size) next -= c->size;
        pos = static_cast<uint32_t>(next);
    }
}

void release_table(cache_table* c, const char* tag) {
    if (c == &cache_records) cache_records_generation++;
    mem_far_free(c->slots, tag);
    c->slots = nullptr;
    c->state = 0;
}

} // namespace

void cache_sizes(int32_t free_kb, uint32_t* records, uint32_t* strings, uint32_t* procedures) {
    int32_t a = free_kb / 25 - 1;
    a = a < 4 ? 4 : (a > 64 ? 64 : a);
    uint32_t rs = static_cast<uint32_t>(a) * 512;
    if (rs > 31000) rs = 31000;
    uint32_t p = static_cast<uint32_t>(a) * 2048;
    if (p > 31000) p = 31000;
    p &= ~7u;
    if (p < 4000) p = 4000;
    *records = rs;
    *strings = rs;
    *procedures = p;
}

void cache_create(uint32_t size, cache_table* cache) {
    if (cache == &cache_records) cache_records_generation++;
    cache->size = size;
    cache->slots = static_cast<uint8_t*>(mem_far_alloc(size * slot_width(cache), "Cache", nullptr));
    cache->state = cache->slots ? 1 : 0;
}

namespace {
bool tables_made = false;     // once made, the tables are only emptied, or released by a flush 'n'
bool tables_released = false; // released by a flush 'n'; made again only by cache_init

void make_tables() {
    tables_made = true;
    uint32_t r, s, p;
    cache_sizes(mem_far_left_kb(), &r, &s, &p);
    cache_create(r, &cache_records);
    cache_create(s, &cache_strings);
    cache_create(p, &cache_procedures);
}
} // namespace

void cache_init() {
    state_set(caches_building);
    const bool remade = !tables_made || tables_released;
    if (remade) make_tables();
    tables_released = false;
    if (remade && global_structure) cache_add('r', global_structure);
    val_init_standard_words();
    state_clear(caches_building);
}

namespace {

// The record cache is asked for the same few records over and over (the current frame, the lines
// of the running method), and each answer is a hash and a probe walk. Each remembered walk holds
// its key, what it found and what it counted; while the table is unchanged (same generation) the
// same walk would find the same entry, so a hit replays its figures instead of walking again.
struct remembered_walk {
    quax key;          // data, size and identity bits of the key (kind & QK_IDENTITY)
    quax* found;       // null: an empty memo slot
    uint64_t generation;
    int32_t crashes;   // occupied slots walked past
    bool first;        // found at the home slot
    bool crowded;      // the walk passed CACHE_CROWDED probes
};
constexpr uint32_t WALKS = 64;
remembered_walk walks[WALKS];

uint32_t walk_index(const quax* key) {
    uint32_t a, b;
    std::memcpy(&a, key->data, 4);
    std::memcpy(&b, key->data + 4, 4);
    return ((a ^ (b * 0x9E3779B1u)) * 0x85EBCA6Bu) >> 26;
}

bool walk_matches(const remembered_walk& w, const quax* key) {
    return w.found && w.generation == cache_records_generation && w.key.size == key->size &&
           w.key.kind == (key->kind & QK_IDENTITY) && std::memcmp(w.key.data, key->data, 8) == 0 &&
           // the entry itself may have been changed in place since (a forgotten block)
           w.found->size == key->size && (w.found->kind & QK_IDENTITY) == w.key.kind &&
           std::memcmp(w.found->data, key->data, 8) == 0;
}

} // namespace

void* cache_find(char kind, uint32_t length, const void* key, uint8_t kind_bits) {
    if (!tables_made) make_tables();
    cache_table* c = table_of(kind);
    if (!key || !c || c->state != 1 || !c->slots) return nullptr;
    remembered_walk* walk = nullptr;
    if (kind == 'r') {
        const auto* k = static_cast<const quax*>(key);
        walk = &walks[walk_index(k)];
        if (walk_matches(*walk, k)) {
            c->hits++;
            if (walk->first) c->hash_firsts++;
            c->hash_crashes += walk->crashes;
            if (walk->crowded) state_set(memory_low);
            return walk->found;
        }
    }
    void* found = nullptr;
    uint32_t probes = 0;
    bool found_first = false;
    const int32_t crashes_before = c->hash_crashes;
    probe(kind, c, home_slot(kind, c, key, length), [&](uint32_t pos, bool first) {
        probes++;
        if (slot_empty(kind, c, pos)) return false;
        if (matches(kind, c, pos, key, length, kind_bits)) {
            c->hits++;
            found_first = first;
            if (first) c->hash_firsts++;
            if (kind == 'p') {
                uint8_t* e = proc_entry(c, pos);
                auto* k = static_cast<uint8_t*>(const_cast<void*>(key));
                std::memcpy(k, e, 4);
                std::memcpy(k + 12, e + 12, 4);
                found = e;
            } else {
                found = slot_value(c, pos);
            }
            return false;
        }
        c->hash_crashes++;
        return true;
    });
    if (!found) c->misses++;
    if (probes > CACHE_CROWDED) state_set(memory_low);
    if (walk && found) {
        const auto* k = static_cast<const quax*>(key);
        walk->key = {};
        std::memcpy(walk->key.data, k->data, 8);
        walk->key.size = k->size;
        walk->key.kind = static_cast<uint8_t>(k->kind & QK_IDENTITY);
        walk->found = static_cast<quax*>(found);
        walk->generation = cache_records_generation;
        walk->crashes = c->hash_crashes - crashes_before;
        walk->first = found_first;
        walk->crowded = probes > CACHE_CROWDED;
    }
    return found;
}

void cache_add(char kind, void* entry) {
    if (!tables_made) make_tables();
    cache_table* c = table_of(kind);
    if (!entry || !c || c->state != 1 || !c->slots) return;
    auto* v = static_cast<quax*>(entry);
    uint32_t home;
    if (kind == 's')
        home = home_slot('s', c, string_data(v), v->size);
    else
        home = home_slot(kind, c, entry, 0);
    bool stored = false;
    uint32_t probes = 0;
    probe(kind, c, home, [&](uint32_t pos, bool) {
        probes++;
        if (kind == 'p') {
            if (!proc_empty(proc_entry(c, pos))) return true;
            std::memcpy(proc_entry(c, pos), entry, CACHE_PROC_ENTRY);
            stored = true;
            return false;
        }
        farptr f = slot_get(c, pos);
        if (f != FAR_NULL && f != CACHE_GONE) {
            quax* e = far_as<quax>(f);
            // A dead record (no address any more) gives up its slot.
            static const uint8_t zero[8] = {};
            if (!(kind == 'r' && e->size > 8 && std::memcmp(e->data, zero, 8) == 0)) return true;
            mem_far_free(e, "CP");
        }
        slot_set(c, pos, far_of(entry));
        stored = true;
        return false;
    });
    if (!stored && state_has(caches_building)) err_raise(10201, "Cannot load cache");
    // A crowded table makes every miss walk a long probe sequence: the next memory check
    // flushes it, so a long loop that makes many values never slows to a crawl.
    if (!stored || probes > CACHE_CROWDED) state_set(memory_low);
}

void cache_purge_blocks() {
    cache_table* c = &cache_records;
    if (state_has(flush_barred) || !c->slots) return;
    rec_cache_age_limit = 5;
    for (uint32_t i = 0; i < c->size; i++) {
        quax* e = slot_value(c, i);
        if (!e || e->size != 0 || !rec_cache_age(e)) continue;
        val_free_heap(e);
        slot_set(c, i, CACHE_GONE);
    }
}

// --- The memory flush ---------------------------------------------------------------------------

namespace {

// Stage E: the string cache drops every entry that is not permanent (mode 'n': every entry),
// freeing the short and indirect ones; the permanent ones are added back.
void flush_strings(char mode) {
    cache_table* c = &cache_strings;
    if (!c->slots) return;
    uint8_t saved_state = cache_records.state;
    cache_records.state = 0;
    std::vector<quax*> kept;
    for (uint32_t i = 0; i < c->size; i++) {
        quax* e = slot_value(c, i);
        if (!e) continue;
        if ((e->kind & QK_PERMANENT) && mode != 'n')
            kept.push_back(e);
        else if (e->size <= 8 || (e->kind & QK_INDIRECT))
            val_free_heap(e);
    }
    std::memset(c->slots, 0, size_t{c->size} * 4);
    for (quax* e : kept) cache_add('s', e);
    cache_records.state = saved_state;
}

// A kept record forgets the lines chained to it: those are freed with the rest of the cache.
void unchain_kept(quax* e) {
    if (!(e->kind & QK_RECORD)) return;
    auto* b = reinterpret_cast<uint8_t*>(e);
    std::memset(b + LINE_TOP, 0, 4);
    std::memset(b + LINE_NEXT, 0, 4);
}

// Stage F: the record cache keeps its permanent entries (at most NDEL_MAX) in modes 'r' and 'i';
// every other entry is freed. Mode 'n' keeps only the global structure, which the system holds
// by its address for the whole run: cache_init enters it again in the tables it makes.
void flush_records(char mode) {
    cache_table* c = &cache_records;
    if (!c->slots) return;
    auto* kept = static_cast<farptr*>(mem_far_alloc(NDEL_MAX * 4, "ndel buf", nullptr));
    uint32_t count = 0;
    for (uint32_t i = 0; i < c->size; i++) {
        quax* e = slot_value(c, i);
        slot_set(c, i, FAR_NULL);
        if (!e) continue;
        if (mode == 'n' && e == global_structure) {
            unchain_kept(e);
            continue;
        }
        if (mode != 'n' && (e->kind & QK_PERMANENT)) {
            unchain_kept(e);
            if (count == NDEL_MAX)
                err_raise(10222, "NDEL buffer exceeded");
            else if (kept)
                kept[count++] = far_of(e);
            continue;
        }
        val_free_heap(e);
    }
    cache_ndel_count = static_cast<int32_t>(count);
    if (c->size) {
        c->state = 1;
        for (uint32_t i = 0; i < count; i++) cache_add('r', far_ptr(kept[i]));
    }
    mem_far_free(kept, "NDB");
}

// Stage G: the procedure cache keeps the built-in and class registrations (key word "fnc").
void flush_procedures() {
    cache_table* c = &cache_procedures;
    if (!c->slots) return;
    quax* fnc = val_word(std_fnc);
    uint32_t fnc_key = far_of(fnc) & ~0xFFu;
    std::vector<uint8_t> kept;
    for (uint32_t w = 0; w + 8 <= c->size; w += 8) {
        uint8_t* e = proc_entry(c, w);
        if (proc_empty(e)) continue;
        uint32_t key;
        std::memcpy(&key, e, 4);
        if (fnc && (key & ~0xFFu) == fnc_key) kept.insert(kept.end(), e, e + CACHE_PROC_ENTRY);
    }
    std::memset(c->slots, 0, size_t{c->size} * 2);
    for (size_t i = 0; i < kept.size(); i += CACHE_PROC_ENTRY) cache_add('p', &kept[i]);
}

// Mode 'i' gives way to a key that is waiting.
bool key_stops(char mode) { return mode == 'i' && kbd_poll(); }

} // namespace

void mem_flush(char mode) {
    cache_flush_count++;
    if (state_has(caches_building)) {
        if (mode != 'n') err_raise(10200, "Cannot reload memory");
        return;
    }
    state_set(caches_building);
    bool frames_stored = false;
    bool stopped = true;
    do {
        if (key_stops(mode)) break;
        inp_store_line();
        store_save_global();
        if (key_stops(mode)) break;
        run_store_frames();
        frames_stored = true;
        if (key_stops(mode)) break;
        win_swap_out_all(false);
        if (key_stops(mode)) break;
        for (uint32_t i = 0; cache_records.slots && i < cache_records.size; i++) {
            quax* e = slot_value(&cache_records, i);
            if (e && (e->kind & QK_RECORD)) store_save_value(e);
        }
        // Headers changed in single-user mode reach the disk here too, not only at close, so a
        // crash never leaves a file whose next free block is stale.
        rec_write_changed_headers();
        if (key_stops(mode)) break;
        flush_strings(mode);
        flush_records(mode);
        flush_procedures();
        stopped = false;
    } while (false);

    if (stopped) {
        if (frames_stored) run_reload_frames();
    } else if (mode != 'n') {
        class_clear_cache();
        run_reload_frames();
    }
    if (mode == 'n') {
        store_reset_resident();
        release_table(&cache_records, "RCA");
        release_table(&cache_strings, "SCA");
        release_table(&cache_procedures, "PCA");
        // The next cache_init (after a command run by Quax:System) makes them again.
        tables_released = true;
    } else {
        win_restore_job();
        arr_reset_cache();
    }
    state_clear(memory_low | caches_building);
}

// --- Quax:Status and Quax:StatusClear -----------------------------------------------------------

namespace {

// A percentage as the display shows it: computed in 64 bits, 0 for an empty sum, printed from the
// low 16 bits of the quotient with sign.
int32_t percent(int64_t part, int64_t whole) {
    if (whole == 0) return 0;
    return static_cast<int16_t>(static_cast<uint64_t>(part * 100 / whole) & 0xFFFF);
}

uint32_t used_words(const cache_table* c) {
    uint32_t u = 0;
    if (!c->slots) return 0;
    if (c == &cache_procedures) {
        for (uint32_t w = 0; w < c->size; w++) {
            const uint8_t* p = proc_entry(c, w);
            if (p[0] || p[1]) u++;
        }
    } else {
        for (uint32_t i = 0; i < c->size; i++)
            if (slot_get(c, i)) u++;
    }
    return u;
}

} // namespace

void cache_write_figures(const cache_table* c, void (*write)(const char*)) {
    char line[84];
    auto out = [&](const char* format, int64_t v) {
        std::snprintf(line, sizeof line, format, static_cast<long>(v));
        write(line);
    };
    if (c->state != 1) {
        write("Cache is OFF");
        return;
    }
    out(" Max Buffers: %ld\n", c->size);
    out(" Percent Used: %ld%%\n", percent(used_words(c), c->size));
    write("\n");
    out(" Hits:         %ld\n", c->hits);
    out(" Misses:       %ld\n", c->misses);
    out(" Hit Ratio:    %ld%%\n", percent(c->hits, int64_t{c->hits} + c->misses));
    write("\n");
    out(" Hash Crashes: %ld\n", c->hash_crashes);
    out(" Hash Firsts:  %ld\n", c->hash_firsts);
    out(" Hash Ratio:   %ld%%\n",
        percent(c->hash_firsts, int64_t{c->hash_firsts} + c->hash_crashes));
}

quax* cache_quax_status() {
    struct shown {
        const char* title;
        int16_t row, col;
        const cache_table* cache;
    };
    static const shown caches[] = {
        {"RECORD CACHE", 2, 1, &cache_records},
        {"STRING CACHE", 15, 1, &cache_strings},
        {"PROCEDURE CACHE", 4, 25, &cache_procedures},
    };
    for (const shown& s : caches) {
        bool on = s.cache->state == 1;
        win_create(s.title, s.row, s.col, on ? 10 : 1, 21, on ? 'o' : 'c');
        if (!on && win_has_current())
            win_say_line("Cache is OFF");
        else
            cache_write_figures(s.cache, mem_report_write);
    }
    win_create("MALLOC BUFFERS", 2, 50, 16, 28, 'l');
    mem_write_statistics();
    win_create("GENERAL STATISTICS", 21, 50, 4, 28, 'l');
    mem_report_printf("File Reads        %ld\n", fio_file_reads);
    mem_report_printf("File Writes       %ld\n", fio_file_writes);
    mem_report_printf("Quax Flushes      %ld\n", cache_flush_count);
    mem_report_printf("NDEL Count        %ld\n", cache_ndel_count);
    win_wait_escape();
    return val_true();
}

quax* cache_quax_status_clear() {
    for (cache_table* c : {&cache_records, &cache_strings, &cache_procedures})
        c->hits = c->misses = c->hash_crashes = c->hash_firsts = 0;
    fio_file_reads = fio_file_writes = 0;
    cache_flush_count = cache_ndel_count = 0;
    return val_true();
}
