// Block cache link and multi-user locking (see blocklink.h).
#include "core/blocklink.h"
#include <cstring>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/memory.h"
#include "core/recfile.h"

int16_t rec_cache_age_limit = 5;

bool rec_multiuser() { return (ini_flags & INI_MULTIUSER) != 0; }

static int16_t rec_lock_count(extent* e) { return e && e->file ? fio_lock_count(e->file) : 0; }

void rec_begin_change(extent* e, bool lock) {
    if (!e || !e->file) return;
    int16_t c = rec_lock_count(e);
    if (lock) rec_wait_lock(e);
    if (!rec_multiuser() && (e->flags & EXT_HEADER_CURRENT)) return;
    if (c != 0) return; // this instance already held the lock: the copy is current
    const uint8_t* p = nullptr;
    if (fio_seek(e->file, 0, 0)) p = fio_read_block(e->file, REC_HEADER_SIZE);
    // A header that cannot be read, or no longer says "Quax", is not taken: the copy stays.
    if (!p || std::memcmp(p, REC_MAGIC, 4) != 0) return;
    std::memcpy(&e->header, p, REC_HEADER_SIZE);
    e->on_disk = e->header;
    e->flags |= EXT_HEADER_CURRENT;
}

void rec_end_change(extent* e, bool unlock) {
    if (!e || !e->file) return;
    if (!rec_multiuser() && (e->flags & EXT_HEADER_CURRENT)) {
        e->flags |= EXT_HEADER_CHANGED;
        // A data file's header follows every change at once: the blocks of the change are on the
        // disk by now, so a run that ends without closing the file (killed, or ended inside a
        // key read) leaves a header that names only written blocks and gives away none in use.
        // The swap file is gone with the run and keeps its header in memory.
        if (!(e->flags & EXT_DELETE) && std::memcmp(&e->header, &e->on_disk, REC_HEADER_SIZE) != 0 &&
            rec_write_header(e))
            e->flags &= static_cast<uint16_t>(~EXT_HEADER_CHANGED);
    } else {
        int16_t c = rec_lock_count(e);
        if (c == 0 || (unlock && c == 1)) {
            rec_write_header(e);
            e->flags |= EXT_HEADER_CURRENT;
        }
    }
    if (unlock) rec_unlock_file(e);
}

void rec_wait_lock(extent* e) {
    if (!e || !e->file || !rec_multiuser()) return;
    if (fio_lock(e->file)) return;
    rec_show_wait_message("File locked . . .");
    // Another instance holds the file: try again until it lets go, with no limit on the tries.
    while (!fio_lock(e->file)) rec_between_lock_tries();
    rec_restore_message();
}

void rec_unlock_file(extent* e) {
    if (!e || !e->file || !rec_multiuser()) return;
    if (!fio_unlock(e->file)) err_raise(113, "File", e->name, "not locked");
}

extent* rec_hold_lock() {
    extent* e = rec_get_current_file();
    if (!e || !rec_open_on_use(e)) return nullptr;
    rec_begin_change(e, true);
    return e;
}

void rec_release_lock(extent* e) {
    if (!e) e = rec_get_current_file();
    if (!e || !rec_open_on_use(e)) return;
    rec_end_change(e, true);
}

void rec_write_changed_headers() {
    if (rec_multiuser()) return;
    for (extent* e = rec_extents; e; e = e->next) {
        if (!(e->flags & EXT_OPEN) || !(e->flags & EXT_HEADER_CHANGED)) continue;
        if (rec_write_header(e)) e->flags &= static_cast<uint16_t>(~EXT_HEADER_CHANGED);
    }
}

// --- The block cache -----------------------------------------------------------------------------

// The extent of a block address (the file number of an index page is always set), when its file
// is open and blocks may be cached.
static extent* rec_cache_extent(const record_address* address) {
    if (rec_multiuser() || !address) return nullptr;
    for (extent* e = rec_extents; e; e = e->next)
        if (e->number == address->file) return (e->flags & EXT_OPEN) ? e : nullptr;
    return nullptr;
}

static cache_block* rec_cache_find(const record_address* address) {
    quax key{};
    std::memcpy(key.data, address, sizeof *address);
    key.size = 0;
    key.kind = CACHE_BLOCK_KIND;
    return static_cast<cache_block*>(cache_find('r', 0, &key));
}

uint8_t* rec_cache_lookup(const record_address* address) {
    if (!rec_cache_extent(address)) return nullptr;
    cache_block* b = rec_cache_find(address);
    if (!b) return nullptr;
    if (b->uses < CACHE_BLOCK_MAX_USES) b->uses++;
    return b->data;
}

uint8_t* rec_cached_block(const record_address* address) {
    extent* e = rec_cache_extent(address);
    if (!e) return nullptr;
    if (uint8_t* hit = rec_cache_lookup(address)) return hit;
    const uint8_t* p = rec_read_block(REC_BIG_BLOCK, e, address->block);
    if (!p) return nullptr;
    cache_block* b = rec_cache_add(p + REC_BLOCK_HEAD, address);
    return b ? b->data : nullptr;
}

bool rec_read_cached(void* buffer, const record_address* address) {
    if (uint8_t* hit = rec_cache_lookup(address)) {
        std::memcpy(buffer, hit, REC_BIG_BLOCK);
        return true;
    }
    extent* e = nullptr;
    for (extent* x = rec_extents; x; x = x->next)
        if (x->number == address->file) e = x;
    const uint8_t* p = e ? rec_read_block(REC_BIG_BLOCK, e, address->block) : nullptr;
    if (!p) return false;
    std::memcpy(buffer, p + REC_BLOCK_HEAD, REC_BIG_DATA);
    std::memset(static_cast<uint8_t*>(buffer) + REC_BIG_DATA, 0, REC_BLOCK_HEAD);
    if (!rec_multiuser()) rec_cache_add(buffer, address);
    return true;
}

void rec_cache_write_through(const void* data, const record_address* address) {
    if (!rec_cache_extent(address)) return;
    if (cache_block* b = rec_cache_find(address)) {
        std::memmove(b->data, data, REC_BIG_DATA);
        return;
    }
    rec_cache_add(data, address);
}

void rec_cache_forget(const record_address* address) {
    if (!rec_cache_extent(address)) return;
    // The entry stays in the cache until it is purged, but no lookup finds it again.
    if (cache_block* b = rec_cache_find(address)) b->address.block = 0;
}

void rec_cache_forget_file(extent* e) {
    if (rec_multiuser() || !e || !(e->flags & EXT_OPEN)) return;
    // The slot table is scanned, not the file's blocks: a damaged header may claim millions.
    for (uint32_t k = 0; cache_records.slots && k < cache_records.size; k++) {
        farptr f;
        std::memcpy(&f, cache_records.slots + 4 * k, 4);
        auto* b = f != FAR_NULL && f != FAR_ALL_ONES ? far_as<cache_block>(f) : nullptr; // all ones: a purged slot
        if (b && b->size == 0 && b->kind == CACHE_BLOCK_KIND && b->address.file == e->number) b->address.block = 0;
    }
}

cache_block* rec_cache_add(const void* data, const record_address* address) {
    auto* b = static_cast<cache_block*>(mem_far_alloc(sizeof(cache_block), "Cache Buffer", nullptr));
    if (!b) return nullptr;
    std::memset(b, 0, sizeof *b);
    b->kind = CACHE_BLOCK_KIND;
    b->address = *address;
    b->address.line = 0;
    for (extent* e = rec_extents; e; e = e->next)
        if (e->number == address->file) b->owner = e;
    std::memcpy(b->data, data, REC_BIG_DATA);
    cache_add('r', b);
    // A cache that is off or full leaves the entry out; it is not kept behind the cache's back.
    if (rec_cache_find(address) != b) {
        mem_far_free(b, "CBF");
        return nullptr;
    }
    return b;
}

bool rec_cache_age(quax* entry) {
    auto* b = reinterpret_cast<cache_block*>(entry);
    int16_t v = static_cast<int16_t>(b->uses / 4);
    if (v > rec_cache_age_limit) rec_cache_age_limit = v;
    if (b->uses < rec_cache_age_limit) return true;
    b->uses = 0;
    return false;
}
