// The index of a record file: entries, keys and the operations insert, delete and search.
//
// Every record file carries one index, an ordered set of 48-byte entries kept in a B-tree
// (core/btree.h) whose root page the file header names. An entry ties up to four values together
// under a kind byte. Its first 42 bytes are the key, ordered by comparing them one by one as
// unsigned bytes; the index never holds two entries with equal keys. Values go into the key in
// key form: texts lower-cased (except for array elements, kind 'z'), long values by their record
// number alone, integers with their four bytes reversed so that byte order is number order for
// numbers from 0 up. Entries given back to a caller are in value form again.
//
// The operations work on the current job's record file and hold its lock for their whole length.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/value.h"

#pragma pack(push, 1)
struct index_entry {
    uint8_t kind;
    quax obj;
    quax att;          // key entries (kind bit 0x80): bytes 11-30 are the key text instead
    uint8_t order;     // 127 - priority; 0 when no priority was given
    quax val;
    quax ptr;
    int16_t found;     // 1 in every stored entry; in a caller's entry, 1 after a successful search
    int32_t right;     // block of the page holding the entries that follow this one; 0 in leaves
};
#pragma pack(pop)
static_assert(sizeof(index_entry) == 48);
static_assert(offsetof(index_entry, obj) == 1 && offsetof(index_entry, att) == 11);
static_assert(offsetof(index_entry, order) == 21 && offsetof(index_entry, val) == 22);
static_assert(offsetof(index_entry, ptr) == 32 && offsetof(index_entry, found) == 42);
static_assert(offsetof(index_entry, right) == 44);

inline constexpr uint32_t IDX_KEY = 42;        // bytes of the key
inline constexpr uint8_t IDX_KEY_KIND = 0x80;  // kinds with this bit hold a key text
inline constexpr uint32_t IDX_TEXT_MAX = 19;   // characters of a key text
inline constexpr int16_t IDX_SYSTEM_PRIORITY = 100;

// Kinds used by the system itself.
enum : uint8_t {
    IDX_METHOD = 'y',    // method texts of classes
    IDX_PAGE = '|',      // pages of a stored text
    IDX_ELEMENT = 'z',   // array elements (texts keep their capitals)
    IDX_ARRAY_KEY = 0xFD // key entries of arrays
};

// Search modes.
enum : uint8_t {
    IDX_EXACT = 0,
    IDX_NEXT = 'n',
    IDX_PREVIOUS = 'p',
    IDX_CLIMB = 'q', // 'p' while the walk climbs back to a parent page (internal)
};

// Compares two keys over n bytes as unsigned bytes: < 0, 0, > 0.
int idx_compare(const index_entry* a, const index_entry* b, uint32_t n = IDX_KEY);

quax* idx_insert(uint8_t kind, int16_t priority, index_entry* entry, quax* obj, quax* att,
                 const char* str, quax* val, quax* ptr);
quax* idx_delete(uint8_t kind, int16_t priority, index_entry* entry, quax* obj, quax* att,
                 const char* str, quax* val, quax* ptr);
quax* idx_search(uint8_t kind, int16_t priority, index_entry* entry, quax* obj, quax* att,
                 const char* str, quax* val, quax* ptr, uint8_t mode, int16_t match);
void idx_clear_entry(index_entry* entry);
quax* idx_get_obj(index_entry* entry);
quax* idx_get_att(index_entry* entry);
quax* idx_get_val(index_entry* entry);
quax* idx_get_ptr(index_entry* entry);
char* idx_get_str(index_entry* entry);
int16_t idx_get_prob(const index_entry* entry);
bool idx_is_found(const index_entry* entry);

// What key building needs of the store and the conversions: a long value made usable in the
// current file (an indirect one written back to its file, one of another file copied in), and the
// lower-case copy of a long text.
void idx_store_long_value(quax* v);
quax* idx_lower_long_text(quax* v);
