// The index: entries, keys and operations (see index.h). The tree itself is core/btree.cpp.
#include "core/index.h"
#include <cstring>
#include <utility>
#include "core/btree.h"
#include "core/recfile.h"

int idx_compare(const index_entry* a, const index_entry* b, uint32_t n) {
    if (n > IDX_KEY) n = IDX_KEY;
    return n ? std::memcmp(a, b, n) : 0;
}

namespace {

constexpr uint32_t SLOT_OBJ = 1, SLOT_ATT = 11, SLOT_VAL = 22, SLOT_PTR = 32;

bool is_key_kind(uint8_t kind) { return (kind & IDX_KEY_KIND) != 0; }
bool is_long(const quax* v) { return v->size > 8; }
bool is_integer(const quax* v) { return (v->kind & QK_INT) == QK_INT; }

quax* slot(index_entry* e, uint32_t offset) { return reinterpret_cast<quax*>(reinterpret_cast<uint8_t*>(e) + offset); }

void reverse4(uint8_t* b) {
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
}

void lower_ascii(char* s, size_t n) {
    for (size_t i = 0; i < n && s[i]; i++)
        if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] + 32);
}

// A value put into a slot in key form. Texts are lowered first unless the kind keeps capitals.
void put_key_value(index_entry* e, uint32_t offset, quax* v, bool lower) {
    quax* dest = slot(e, offset);
    if (lower && (v->kind & QK_TEXT) && !(v->kind & QK_SUB) && (e->kind & 0x7F) != IDX_ELEMENT) {
        if (is_long(v)) {
            if (quax* low = idx_lower_long_text(v)) v = low;
        } else {
            *dest = *v;
            dest->kind = static_cast<uint8_t>((dest->kind & ~(QK_ALLOCATED | QK_PERMANENT)) | QK_SUB);
            lower_ascii(reinterpret_cast<char*>(dest->data), dest->size ? dest->size - 1u : 0u);
            return;
        }
    }
    quax own{};
    if (is_long(v)) {
        // A permanent word (a registered method's name) is shared by every cache that holds it:
        // the key names its record through a copy, and the word keeps its own kind and place.
        if (v->kind & QK_PERMANENT) {
            quaxcpy(&own, v);
            v = &own;
        }
        v->kind &= static_cast<uint8_t>(~QK_STORED);
        idx_store_long_value(v);
    }
    *dest = *v;
    dest->kind &= static_cast<uint8_t>(~(QK_ALLOCATED | QK_PERMANENT));
    if (is_long(dest)) std::memset(dest->data + 4, 0, 4); // only the record number counts
    else if (is_integer(dest)) reverse4(dest->data);
}

// The value slots of an entry: obj, att, val and ptr; in key entries obj and ptr only.
template <typename F> void each_value_slot(index_entry* e, F f) {
    f(slot(e, SLOT_OBJ));
    if (!is_key_kind(e->kind)) {
        f(slot(e, SLOT_ATT));
        f(slot(e, SLOT_VAL));
    }
    f(slot(e, SLOT_PTR));
}

void to_key_form(index_entry* e) {
    each_value_slot(e, [](quax* q) {
        if (is_long(q)) std::memset(q->data + 4, 0, 4);
        else if (is_integer(q)) reverse4(q->data);
    });
}

void to_value_form(index_entry* e, int16_t file) {
    each_value_slot(e, [file](quax* q) {
        if (is_long(q)) std::memcpy(q->data + 6, &file, 2);
        else if (is_integer(q)) reverse4(q->data);
    });
}

// L(v): the bytes of a component that must match: a short text's characters (a prefix match),
// else the whole value.
int16_t component_length(const quax* v) {
    if (!v) return 10;
    if ((v->kind & QK_TEXT) && v->size <= 8) return v->size ? static_cast<int16_t>(v->size - 1) : 0;
    return 10;
}

int16_t key_text_length(const index_entry* e) {
    const char* t = reinterpret_cast<const char*>(e) + SLOT_ATT;
    return static_cast<int16_t>(strnlen(t, IDX_TEXT_MAX));
}

// Builds the key in `key` from the caller's entry and the components; gives the default match
// length.
int16_t build_key(index_entry* key, const index_entry* entry, uint8_t kind, int16_t priority, quax* obj,
                  quax* att, const char* str, quax* val, quax* ptr) {
    *key = *entry;
    if (key->found) to_key_form(key);
    key->kind = kind;
    if (priority != 0) key->order = static_cast<uint8_t>(127 - priority);
    if (obj) put_key_value(key, SLOT_OBJ, obj, true);
    if (ptr) put_key_value(key, SLOT_PTR, ptr, false);
    if (is_key_kind(kind)) {
        if (str) {
            char* t = reinterpret_cast<char*>(key) + SLOT_ATT;
            size_t n = strnlen(str, IDX_TEXT_MAX);
            std::memcpy(t, str, n);
            t[n] = 0;
            lower_ascii(t, n);
            return static_cast<int16_t>(11 + n);
        }
    } else {
        if (att) put_key_value(key, SLOT_ATT, att, true);
        if (val) put_key_value(key, SLOT_VAL, val, true);
        if (val) return static_cast<int16_t>(22 + component_length(val));
        if (att) return static_cast<int16_t>(11 + component_length(att));
    }
    if (obj) return static_cast<int16_t>(1 + component_length(obj));
    return 1;
}

int16_t search_length(const index_entry* key, int16_t match, quax* obj, quax* att, quax* val) {
    bool keyed = is_key_kind(key->kind);
    switch (match) {
    case 0: return 1;
    case 1: return static_cast<int16_t>(1 + component_length(obj));
    case 2: return static_cast<int16_t>(keyed ? 11 + key_text_length(key) : 11 + component_length(att));
    case 3: return static_cast<int16_t>(keyed ? 32 : 22 + component_length(val));
    default: return static_cast<int16_t>(keyed ? 32 : IDX_KEY);
    }
}

// Hands the result to the caller in value form.
void give_back(index_entry* entry, index_entry* key) {
    to_value_form(key, rec_extents ? rec_extents->number : 0);
    *entry = *key;
}

} // namespace

quax* idx_insert(uint8_t kind, int16_t priority, index_entry* entry, quax* obj, quax* att, const char* str,
                 quax* val, quax* ptr) {
    index_entry key;
    build_key(&key, entry, kind, priority, obj, att, str, val, ptr);
    idx_tree_insert(&key);
    give_back(entry, &key);
    return &entry->ptr;
}

quax* idx_delete(uint8_t kind, int16_t priority, index_entry* entry, quax* obj, quax* att, const char* str,
                 quax* val, quax* ptr) {
    index_entry key;
    int16_t m = build_key(&key, entry, kind, priority, obj, att, str, val, ptr);
    idx_tree_delete(&key, m);
    give_back(entry, &key);
    return entry->found ? &entry->ptr : nullptr;
}

quax* idx_search(uint8_t kind, int16_t priority, index_entry* entry, quax* obj, quax* att, const char* str,
                 quax* val, quax* ptr, uint8_t mode, int16_t match) {
    index_entry key;
    if (entry->found) {
        key = *entry;
        to_key_form(&key);
    } else {
        build_key(&key, entry, kind, priority, obj, att, str, val, ptr);
    }
    idx_tree_search(&key, mode, search_length(&key, match, obj, att, val));
    give_back(entry, &key);
    return entry->found ? &entry->ptr : nullptr;
}

void idx_clear_entry(index_entry* entry) { std::memset(entry, 0, sizeof *entry); }

bool idx_is_found(const index_entry* entry) { return entry && entry->found; }
quax* idx_get_obj(index_entry* entry) { return idx_is_found(entry) ? &entry->obj : nullptr; }
quax* idx_get_att(index_entry* entry) { return idx_is_found(entry) ? &entry->att : nullptr; }
quax* idx_get_val(index_entry* entry) { return idx_is_found(entry) ? &entry->val : nullptr; }
quax* idx_get_ptr(index_entry* entry) { return idx_is_found(entry) ? &entry->ptr : nullptr; }
char* idx_get_str(index_entry* entry) {
    return idx_is_found(entry) ? reinterpret_cast<char*>(entry) + SLOT_ATT : nullptr;
}
int16_t idx_get_prob(const index_entry* entry) {
    if (!idx_is_found(entry) || entry->order == 0) return 0;
    return static_cast<int16_t>(127 - entry->order);
}
