// Record file format: the header, blocks, record chains and the two free lists.
//
// A record file is a run of 64-byte blocks; block n starts at byte n * 64 and every integer is
// little-endian. Block 0 is the header block. A record is a chain of blocks of one size: small
// blocks of 64 bytes, or big blocks of 1024 bytes (16 block numbers, the first a multiple of 16,
// named by that first number). Every block starts with a 5-byte block header and carries 59 or
// 1019 data bytes. Freed blocks go on one of two last-in-first-out free lists (the delete roots)
// and their data begin with "####", which is what marks a block free everywhere here.
//
// The record file to use is found from the record's address through the open-file table
// (core/recfile.h); every change runs inside rec_begin_change ... rec_end_change
// (core/blocklink.h), which owns the file lock and decides when the header reaches the disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/value.h"

inline constexpr uint32_t REC_BLOCK = 64;       // a small block; block n lies at n * REC_BLOCK
inline constexpr uint32_t REC_BIG_BLOCK = 1024; // a big block: 16 block numbers
inline constexpr uint32_t REC_BIG_SPAN = 16;    // block numbers in one big block
inline constexpr uint32_t REC_BLOCK_HEAD = 5;   // block_header
inline constexpr uint32_t REC_SMALL_DATA = REC_BLOCK - REC_BLOCK_HEAD;   // 59
inline constexpr uint32_t REC_BIG_DATA = REC_BIG_BLOCK - REC_BLOCK_HEAD; // 1019
inline constexpr uint32_t REC_BIG_LENGTH = 256; // a record first written this long takes big blocks
inline constexpr uint32_t REC_HEADER_SIZE = 30; // record_file_header

inline constexpr char REC_MAGIC[4] = {'Q', 'u', 'a', 'x'};
inline constexpr uint8_t REC_MAGIC_END = 0x1A;
inline constexpr char REC_FREE_MARK[4] = {'#', '#', '#', '#'};

// Flags of a block_header.
enum : uint8_t {
    REC_BIG = 0x01,    // a big block
    REC_FIRST = 0x02,  // the first block of a record (also set in every freed block)
    REC_LOCKED = 0x04, // the record-locked mark (meaningful in a first block)
};

#pragma pack(push, 1)
// Block 0 holds these 30 bytes, then 34 zero bytes.
struct record_file_header {
    char magic[4];          // "Quax"
    uint8_t magic_end;      // 0x1A
    uint8_t zero1[3];
    int32_t next_free;      // first block beyond the used part of the file (1 in a new file)
    int32_t small_root;     // first free small block; 0 = none
    int32_t big_root;       // first free big block; 0 = none
    int32_t index_root;     // first block of the index's root page; 0 = empty index
    uint8_t zero2[6];
};
struct block_header {
    int32_t next;  // next block of the same record; 0 = last block
    uint8_t flags; // REC_BIG, REC_FIRST, REC_LOCKED
};
#pragma pack(pop)
static_assert(sizeof(record_file_header) == REC_HEADER_SIZE);
static_assert(offsetof(record_file_header, next_free) == 8);
static_assert(offsetof(record_file_header, small_root) == 12);
static_assert(offsetof(record_file_header, big_root) == 16);
static_assert(offsetof(record_file_header, index_root) == 20);
static_assert(sizeof(block_header) == REC_BLOCK_HEAD);

struct extent;

// Reads a record of length bytes into buffer. The first 4 bytes of the buffer are zeroed first, so
// a read that finds nothing leaves a buffer that starts with zeros. With via_cache the record is
// one big block read through the record cache and the buffer needs room for 1024 bytes.
void rec_read(uint16_t length, bool via_cache, record_address* address, void* buffer);
// Writes a record. A new record (block 0) gets its address written back. The in-place flag is for
// index pages: the record is one big block rewritten where it stands.
void rec_write(uint16_t length, bool in_place, record_address* address, const void* data);
// Frees a record's blocks. An address that names a line of a text (line not 0) is left alone.
void rec_delete(record_address* address);
// Steps to the next live record of the current file; its first 59 data bytes go to buffer. At the
// end the address becomes 0.
void rec_next_record(record_address* address, void* buffer);
// The current file's next free block, 0 when there is no current file.
int32_t rec_next_free_block();
// A fresh header for the front extent; when its file is open the file is emptied.
void rec_reset_header();
// The front extent's index root (block, line 0, the extent's number).
void rec_get_index_root(record_address* out);
// Stores the address's block as the index root and ends the change.
void rec_set_index_root(const record_address* address);
// The record-locked mark: a mark in the file that other instances see, not a host lock.
int rec_lock_record(record_address* address);
int rec_unlock_record(record_address* address);
int rec_is_record_locked(record_address* address);

// Block access through the buffered file. rec_read_block gives a pointer to length bytes read at
// block * 64 (valid until the next call on that file), or null when they cannot be read whole.
const uint8_t* rec_read_block(uint32_t length, extent* e, int32_t block);
bool rec_write_block(uint32_t length, extent* e, int32_t block, const void* data);
// The header block as it stands in the extent: 30 bytes and 34 zeros, written as block 0.
bool rec_write_header(extent* e);
