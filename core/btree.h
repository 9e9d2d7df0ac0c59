// The B-tree of the index: pages, the search walk, insertion and deletion.
//
// A page is one record of the file, a single big block written with length 968: the number 17, an
// entry count, a flags byte, the left child and 20 entry slots. Entry k's right child holds the
// entries between entry k and entry k + 1; the left child those below entry 0; leaves have no
// children. Invariants after every operation: the entries of a page are in strictly rising key
// order; every page other than the root holds 10 to 20 entries; every leaf lies at the same depth.
// An insertion into a full page splits it into two pages of 10 and sends the middle entry up; a
// deletion that leaves a page with 9 borrows from a neighbour or merges with it.
//
// A page whose count is above 20, or that cannot be read, is damage: the operation stops with an
// error and no page of it is written back, so a damaged page never spreads over its subtree.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/index.h"

inline constexpr int16_t IDX_PAGE_MAGIC = 17;
inline constexpr uint8_t IDX_PAGE_MAX = 20;
inline constexpr uint8_t IDX_PAGE_MIN = 10;
inline constexpr uint16_t IDX_PAGE_LENGTH = 968; // bytes of a page that are written
inline constexpr uint8_t IDX_PAGE_PRIVATE = 0x01;

#pragma pack(push, 1)
struct index_page {
    int16_t magic;     // 17
    uint8_t count;     // entries, 0 to 20
    uint8_t flags;     // IDX_PAGE_PRIVATE: held in a private buffer (memory only, 0 in the file)
    int32_t left;      // block of the page holding the entries below entry 0; 0 in leaves
    index_entry entries[IDX_PAGE_MAX];
};
#pragma pack(pop)
static_assert(sizeof(index_page) == IDX_PAGE_LENGTH);
static_assert(offsetof(index_page, left) == 4 && offsetof(index_page, entries) == 8);

// Errors of a damaged index.
inline constexpr int IDX_ERR_BAD_COUNT = 117;   // "Bad count %d in index node at %lx in %s"
inline constexpr int IDX_ERR_BAD_PAGE = 118;    // "Cannot read index node at %lx in %s"
inline constexpr int IDX_ERR_UNDERFLOW = 10501; // "Underflow count %d at %lx" (fatal)

// The tree operations that idx_search, idx_insert and idx_delete run, on an entry already in key
// form. `match` is the number of leading key bytes an entry must share with the key to be found.
// Each holds the current file's lock; false when the index is damaged (an error was raised).
bool idx_tree_search(index_entry* key, uint8_t mode, int16_t match);
bool idx_tree_insert(index_entry* key);
bool idx_tree_delete(index_entry* key, int16_t match);
