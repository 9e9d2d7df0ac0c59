// Record file format: header, blocks, record chains and free lists (see recformat.h).
//
// Invariants kept here: the used part of the file only grows (next_free never falls, except when
// the header is reset); every block below next_free has been written, so the file never has holes;
// a big block's number is a multiple of 16; a block on a free list has REC_FIRST set and data
// that begin "####"; a record's data past its end are zero.
#include "core/recformat.h"
#include <climits>
#include <cstdio>
#include <cstring>
#include "core/blocklink.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/recfile.h"

static bool rec_mem_status() { return (ini_flags & INI_MEM_STATUS) != 0; }

static bool rec_is_free(const uint8_t* block) {
    return std::memcmp(block + REC_BLOCK_HEAD, REC_FREE_MARK, 4) == 0;
}

static block_header rec_head_of(const uint8_t* block) {
    block_header h;
    std::memcpy(&h, block, sizeof h);
    return h;
}

const uint8_t* rec_read_block(uint32_t length, extent* e, int32_t block) {
    if (!e || !e->file || block < 0) return nullptr;
    int64_t offset = int64_t{block} * REC_BLOCK;
    if (offset > INT32_MAX - int64_t{length}) return nullptr;
    if (!fio_seek(e->file, 0, static_cast<int32_t>(offset))) return nullptr;
    uint32_t count = 0;
    const uint8_t* p = fio_read_block(e->file, length, &count);
    return p && count == length ? p : nullptr;
}

bool rec_write_block(uint32_t length, extent* e, int32_t block, const void* data) {
    if (!e || !e->file || block < 0) return false;
    int64_t offset = int64_t{block} * REC_BLOCK;
    if (offset > INT32_MAX - int64_t{length}) return false;
    return fio_seek(e->file, 0, static_cast<int32_t>(offset)) && fio_write_block(e->file, length, data);
}

bool rec_write_header(extent* e) {
    std::memset(rec_block_buffer, 0, REC_BLOCK);
    std::memcpy(rec_block_buffer, &e->header, REC_HEADER_SIZE);
    if (!rec_write_block(REC_BLOCK, e, 0, rec_block_buffer)) return false;
    e->on_disk = e->header;
    return true;
}

// --- Free lists ----------------------------------------------------------------------------------

static void rec_free_block(bool big, extent* e, int32_t block) {
    uint32_t size = big ? REC_BIG_BLOCK : REC_BLOCK;
    std::memset(rec_block_buffer, 0, size);
    block_header h{big ? e->header.big_root : e->header.small_root, static_cast<uint8_t>(REC_FIRST | (big ? REC_BIG : 0))};
    std::memcpy(rec_block_buffer, &h, sizeof h);
    std::memcpy(rec_block_buffer + REC_BLOCK_HEAD, REC_FREE_MARK, 4);
    rec_write_block(size, e, block, rec_block_buffer);
    if (big) {
        record_address a{block, 0, e->number};
        rec_cache_forget(&a);
        e->header.big_root = block;
    } else {
        e->header.small_root = block;
    }
}

// The highest block number a file may use: its offset stays within 32 bits.
constexpr int32_t REC_MAX_BLOCK = INT32_MAX / static_cast<int32_t>(REC_BLOCK) - 2 * static_cast<int32_t>(REC_BIG_SPAN);

static int32_t rec_alloc_block(uint8_t flags, extent* e) {
    bool big = flags & REC_BIG;
    record_file_header& h = e->header;
    // A damaged header is never trusted to hand out block 0 (the header) or to run past 2 GB.
    if (h.next_free < 1 || h.next_free > REC_MAX_BLOCK) return 0;
    if (!big && h.small_root == 0 && h.big_root != 0 && h.big_root < h.next_free) {
        // No free small block: a free big block is split into 16, the first ending on top.
        int32_t b = rec_alloc_block(REC_BIG | REC_FIRST, e);
        if (b == 0) return 0;
        for (int32_t k = b + REC_BIG_SPAN - 1; k >= b; k--) rec_free_block(false, e, k);
    }
    int32_t& root = big ? h.big_root : h.small_root;
    if (root >= h.next_free || root < 0) root = 0;
    if (root != 0) {
        const uint8_t* p = rec_read_block(REC_BLOCK, e, root);
        if (!p) return 0;
        // A free big block lies at a multiple of 16 and says it is big: a small block taken as
        // big would be written over the 15 blocks after it.
        bool fits = !big || (root % REC_BIG_SPAN == 0 && (p[4] & REC_BIG));
        if (!fits || !rec_is_free(p)) {
            // The list is broken: it is dropped and the block taken from the end of the file.
            if (rec_mem_status()) err_raise(20110, "Bad delete root in", e->name);
            root = 0;
        } else {
            int32_t taken = root;
            root = rec_head_of(p).next;
            return taken;
        }
    }
    if (!big) return h.next_free++;
    int32_t l = h.next_free;
    int32_t aligned = (l + REC_BIG_SPAN - 1) / REC_BIG_SPAN * REC_BIG_SPAN;
    for (int32_t k = l; k < aligned; k++) rec_free_block(false, e, k);
    h.next_free = aligned + REC_BIG_SPAN;
    return aligned;
}

static void rec_free_chain(extent* e, int32_t block) {
    if (block == 0) return;
    const uint8_t* p = rec_read_block(REC_BLOCK, e, block);
    if (!p) return;
    block_header first = rec_head_of(p);
    bool big = first.flags & REC_BIG;
    record_address a{block, 0, e->number};
    // A block held in the record cache is an index page: one big block whatever its header says.
    bool cached = big && rec_cache_lookup(&a);
    if (rec_is_free(p)) {
        if (rec_mem_status()) err_raise(20109, "Delete root not deleted in", e->name);
        return;
    }
    int32_t cur = cached ? 0 : first.next;
    while (cur != 0) {
        p = rec_read_block(REC_BLOCK, e, cur);
        if (!p) break;
        block_header h = rec_head_of(p);
        if (rec_is_free(p)) {
            if (rec_mem_status()) err_raise(20108, "Delete root not deleted in", e->name);
            return;
        }
        rec_free_block(big, e, cur);
        cur = h.next;
    }
    rec_free_block(big, e, block);
}

// --- Chains --------------------------------------------------------------------------------------

static void rec_read_chain(uint32_t n, extent* e, int32_t block, uint8_t* buffer) {
    uint32_t read_size = n > REC_BIG_BLOCK ? REC_BIG_BLOCK : REC_BLOCK;
    uint32_t per_block = 0;
    uint32_t copied = 0;
    int32_t cur = block;
    while (cur != 0) {
        const uint8_t* p = rec_read_block(read_size, e, cur);
        if (!p && per_block == 0 && read_size == REC_BIG_BLOCK) {
            read_size = REC_BLOCK; // a small record at the end of the file
            p = rec_read_block(read_size, e, cur);
        }
        if (!p) return;
        if (rec_is_free(p)) {
            if (rec_mem_status()) err_raise(20112, "Attempt to read deleted record in", e->name);
            return;
        }
        if (per_block == 0) {
            if (p[4] & REC_BIG) {
                if (read_size != REC_BIG_BLOCK) {
                    read_size = REC_BIG_BLOCK;
                    p = rec_read_block(read_size, e, cur);
                    if (!p) return;
                }
                per_block = REC_BIG_DATA;
            } else {
                per_block = REC_SMALL_DATA;
                read_size = REC_BLOCK;
            }
        }
        uint32_t take = n - copied < per_block ? n - copied : per_block;
        std::memcpy(buffer + copied, p + REC_BLOCK_HEAD, take);
        copied += take;
        if (copied >= n) return;
        cur = rec_head_of(p).next;
    }
}

static void rec_write_chain(uint32_t n, bool in_place, record_address* address, const uint8_t* data, extent* e) {
    // A record written in place (an index page) is one big block whatever its length.
    uint8_t flags = n >= REC_BIG_LENGTH || in_place ? REC_BIG | REC_FIRST : REC_FIRST;
    int32_t old_next = 0;
    bool fresh = false;
    if (address->block == 0) {
        int32_t b = rec_alloc_block(flags, e);
        if (b == 0) return;
        *address = record_address{b, 0, e->number};
        fresh = true;
    } else if (in_place) {
        flags |= REC_BIG;
    } else {
        const uint8_t* p = rec_read_block(REC_BLOCK_HEAD, e, address->block);
        if (!p) return;
        block_header h = rec_head_of(p);
        old_next = h.next;
        flags = h.flags; // the chain keeps its block size and its record-locked mark
        if ((flags & REC_BIG) && address->block % REC_BIG_SPAN != 0) {
            err_raise(10111, "Unknown block flag in", e->name);
            return;
        }
    }
    if (in_place) rec_cache_write_through(data, address);
    uint32_t size = (flags & REC_BIG) ? REC_BIG_BLOCK : REC_BLOCK;
    uint32_t room = size - REC_BLOCK_HEAD;
    int32_t cur = address->block;
    uint32_t done = 0;
    // At least one block is written, so a record of length 0 still owns a written block.
    while (cur != 0) {
        uint32_t left = n - done;
        if (old_next == 0 && left > room) {
            old_next = rec_alloc_block(flags, e);
            if (old_next == 0) return;
            fresh = true;
        }
        block_header h{left <= room ? 0 : old_next, flags};
        std::memcpy(rec_block_buffer, &h, sizeof h);
        uint32_t take = left <= room ? left : room;
        std::memcpy(rec_block_buffer + REC_BLOCK_HEAD, data + done, take);
        std::memset(rec_block_buffer + REC_BLOCK_HEAD + take, 0, room - take);
        if (!rec_write_block(size, e, cur, rec_block_buffer)) return;
        flags &= static_cast<uint8_t>(~REC_FIRST);
        done += take;
        cur = old_next;
        if (done >= n) break;
        if (fresh) {
            old_next = 0;
        } else if (cur != 0) {
            const uint8_t* p = rec_read_block(REC_BLOCK_HEAD, e, cur);
            if (!p) return;
            old_next = rec_head_of(p).next;
        }
    }
    // The old chain was longer: the rest of it is freed.
    if (cur != 0 && !fresh) rec_free_chain(e, cur);
}

// --- Operations ----------------------------------------------------------------------------------

void rec_read(uint16_t length, bool via_cache, record_address* address, void* buffer) {
    std::memset(buffer, 0, 4);
    extent* e = rec_extent_of(address);
    if (!e) return;
    if (address->block == 0) {
        if (rec_mem_status()) err_raise(20115, "Record 0 Error in", e->name);
        return;
    }
    if (!rec_open_on_use(e)) return;
    if (via_cache) rec_read_cached(buffer, address);
    else rec_read_chain(length, e, address->block, static_cast<uint8_t*>(buffer));
}

void rec_write(uint16_t length, bool in_place, record_address* address, const void* data) {
    extent* e = rec_extent_of(address);
    if (!e || !rec_open_on_use(e)) return;
    rec_begin_change(e, true);
    rec_write_chain(length, in_place, address, static_cast<const uint8_t*>(data), e);
    rec_end_change(e, true);
}

void rec_delete(record_address* address) {
    if (!address || address->line != 0) return;
    extent* e = rec_extent_of(address);
    if (!e || !rec_open_on_use(e)) return;
    rec_begin_change(e, true);
    rec_free_chain(e, address->block);
    rec_end_change(e, true);
}

void rec_next_record(record_address* address, void* buffer) {
    extent* e = rec_get_current_file();
    if (!e || !rec_open_on_use(e)) return;
    address->file = e->number;
    address->line = 0;
    int32_t b = address->block;
    if (b != 0) {
        const uint8_t* p = rec_read_block(REC_BLOCK, e, b);
        if (p && (p[4] & REC_BIG)) b += REC_BIG_SPAN - 1;
    }
    for (;;) {
        b++;
        if (b >= e->header.next_free) {
            address->block = 0;
            return;
        }
        const uint8_t* p = rec_read_block(REC_BLOCK, e, b);
        if (!p) {
            address->block = 0;
            return;
        }
        if ((p[4] & REC_FIRST) && !rec_is_free(p)) {
            address->block = b;
            std::memcpy(buffer, p + REC_BLOCK_HEAD, REC_SMALL_DATA);
            return;
        }
        if (p[4] & REC_BIG) b += REC_BIG_SPAN - 1;
    }
}

int32_t rec_next_free_block() {
    extent* e = rec_get_current_file();
    if (!e || !rec_open_on_use(e)) return 0;
    rec_begin_change(e, false);
    return e->header.next_free;
}

void rec_reset_header() {
    extent* e = rec_extents;
    if (!e) return;
    rec_cache_forget_file(e);
    std::memset(&e->header, 0, sizeof e->header);
    std::memcpy(e->header.magic, REC_MAGIC, 4);
    e->header.magic_end = REC_MAGIC_END;
    e->header.next_free = 1;
    if (!e->file) return;
    if (!fio_resize(e->file, REC_BLOCK)) err_raise(20135, "Cannot resize file", e->name);
    e->flags &= static_cast<uint16_t>(~EXT_HEADER_CURRENT);
    rec_end_change(e, false);
}

void rec_get_index_root(record_address* out) {
    extent* e = rec_extents;
    *out = record_address{e ? e->header.index_root : 0, 0, static_cast<int16_t>(e ? e->number : 0)};
}

void rec_set_index_root(const record_address* address) {
    extent* e = rec_extents;
    if (!e) return;
    e->header.index_root = address->block;
    rec_end_change(e, false);
}

// The record-locked mark. The read, test and write run under the file lock, so two instances
// never both take the mark.
static int rec_record_lock_op(char op, record_address* address) {
    extent* e = rec_extent_of(address);
    if (!e || !rec_open_on_use(e) || address->block == 0) return 0;
    rec_begin_change(e, true);
    int result = 0;
    if (const uint8_t* p = rec_read_block(REC_BLOCK_HEAD, e, address->block)) {
        block_header h = rec_head_of(p);
        bool set = h.flags & REC_LOCKED;
        if (op == 'c') {
            result = set;
        } else if ((op == 'l') != set) {
            h.flags = static_cast<uint8_t>(op == 'l' ? h.flags | REC_LOCKED : h.flags & ~REC_LOCKED);
            result = rec_write_block(REC_BLOCK_HEAD, e, address->block, &h);
        }
    }
    rec_end_change(e, true);
    return result;
}

int rec_lock_record(record_address* address) { return rec_record_lock_op('l', address); }
int rec_unlock_record(record_address* address) { return rec_record_lock_op('u', address); }
int rec_is_record_locked(record_address* address) { return rec_record_lock_op('c', address); }
