// Block cache link and multi-user locking.
//
// Every change of a record file runs between rec_begin_change and rec_end_change. In multi-user
// mode ("Multiuser=Yes") the instance then holds the one-byte lock on byte 0 of the file, the
// header is re-read at the start of the outermost locked change and written at its end, and
// nothing of the file is kept in the record cache, because another instance may change any
// block. In single-user mode the header lives in the extent and is read only once; a data file's
// header reaches the disk at the end of every change that altered it (after the change's blocks),
// the swap file's only when it is created or emptied.
//
// Big blocks read through the cache (the pages of the index) are kept in the record cache as
// cache_block entries and used in place by the index; a changed page reaches the disk through
// rec_write with the in-place flag, which also refreshes the cached copy. The record cache must
// not free a block while an index operation holds a pointer to it: the index runs with
// flush_barred set.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/recformat.h"

struct extent;

#pragma pack(push, 1)
// A cached big block. Its first 10 bytes are the record-cache key: the block's address, size 0
// (a block, not a stored value) and kind 0x01.
struct cache_block {
    record_address address;
    uint8_t size;     // 0
    uint8_t kind;     // 0x01
    extent* owner;    // the extent of the block's file
    uint8_t uses;     // raised on every hit, up to 127
    uint8_t data[REC_BIG_BLOCK]; // the block's 1019 data bytes; the last 5 carry nothing
};
#pragma pack(pop)
static_assert(offsetof(cache_block, size) == 8 && offsetof(cache_block, kind) == 9);

inline constexpr uint8_t CACHE_BLOCK_KIND = 0x01;
inline constexpr uint8_t CACHE_BLOCK_MAX_USES = 127;

extern int16_t rec_cache_age_limit; // set to 5 by the record cache's purge before each scan

bool rec_multiuser();
void rec_begin_change(extent* e, bool lock);
void rec_end_change(extent* e, bool unlock);
void rec_wait_lock(extent* e);
void rec_unlock_file(extent* e);
// Selects and opens the current record file and takes its lock; the extent, or null.
extent* rec_hold_lock();
// Writes every header that changed in memory and is not on disk yet (single-user mode), so that a
// crash later does not leave a file whose header gives away blocks in use. For the idle commit
// and the memory flush.
void rec_write_changed_headers();
// Ends the change begun by rec_hold_lock and lets the lock go (the current file when e is null).
void rec_release_lock(extent* e = nullptr);

uint8_t* rec_cache_lookup(const record_address* address);
uint8_t* rec_cached_block(const record_address* address);
// Copies a big block's data into buffer (room for 1024 bytes); false when it cannot be read.
bool rec_read_cached(void* buffer, const record_address* address);
void rec_cache_write_through(const void* data, const record_address* address);
void rec_cache_forget(const record_address* address);
// Makes every cached block of the file unreachable (its blocks may change while it is closed).
void rec_cache_forget_file(extent* e);
cache_block* rec_cache_add(const void* data, const record_address* address);
// The ageing test of the record cache's purge, for an entry whose size byte is 0 (a cache_block):
// true = drop the block.
bool rec_cache_age(quax* entry);

// What the lock wait does between two tries of a locked file: quaxdos tries again at once (after
// a pause short enough not to be seen, so that it does not spin a processor), quaxwin first
// dispatches a window message so its windows stay alive. Defined once in dos/, once in window/win/.
void rec_between_lock_tries();

// What this module needs of the window system: the lock wait's text on the current window's
// message line, and the window's own message drawn again.
void rec_show_wait_message(const char* text);
void rec_restore_message();
