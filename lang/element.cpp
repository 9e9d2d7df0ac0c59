// Element access by name, the typed helpers of translated code, Quax:Move and the global
// structure.
#include "lang/element.h"
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "core/store_stub.h"
#include "core/util.h"
#include "lang/class.h"
#include "lang/parse.h"
#include "lang/text.h"

// Reads, stores, copies and clears the named elements of structures, and makes the global
// structure. Element access narrows the given value to a loaded record, then searches from entry 1
// on; whether a missing element is appended, refused or reported depends on the class check and on
// element_strict. The current window's structure has its found members refreshed before a read and
// announced to the window before a changed value is stored. A move either copies the whole entry
// table and then separates the memory members, or passes the elements of one class through
// element_put.
bool element_strict = false;
quax* global_structure = nullptr;

namespace {

// Strict mode for the lifetime of the guard.
struct strict_on {
    // Read before the constructor body sets the flag. Restoring this value rather than false keeps
    // strict mode on for an outer guard when helpers nest.
    bool was = element_strict;
    strict_on() { element_strict = true; }
    ~strict_on() { element_strict = was; }
    // A copy would write the flag back a second time, at the end of its own lifetime.
    strict_on(const strict_on&) = delete;
    strict_on& operator=(const strict_on&) = delete;
};

// The loaded record of a structure with at least one entry (entry 0, the class), or null.
quax* structure_of(quax* v) {
    quax* s = qmemptr(v);
    if (!s || !q_is_record(s)) return nullptr;
    quax* h = line_value(s);
    line_record* r = h ? line_of(h) : nullptr;
    // The count and the entry table are tested here so that callers can read entry 0 without
    // testing again.
    return r && r->count >= 1 && line_entries(r) ? h : nullptr;
}

bool is_window_structure(quax* h) {
    quax* w = win_current_structure();
    if (!w) return false;
    if (w->kind & QK_INDIRECT && !q_is_heap(w)) w = val_resolve(w);
    // Identity decides, not content: another structure with the same elements is not the window's.
    return line_value(w) == h;
}

const char* class_name_of(quax* h) {
    word_entry* e0 = line_entry(h, 0);
    const char* t = e0 ? qtos(&e0->name) : nullptr;
    return t ? t : "";
}

void not_a_member(quax* name, quax* h) {
    // qtos of a number writes one static buffer: keep the name's text apart.
    std::string n = qtos(name) ? qtos(name) : "";
    err_raise(20707, "Element", n.c_str(), "is not a member of Class", class_name_of(h));
}

// The name of a new element, as its class part.
void set_name(word_entry* e, quax* name) {
    quax* n = stoq(qtos(name));
    quaxcpy(&e->name, n);
    if (n && n->size > 8) store_save_value(&e->name);
}

// Appends an element (an empty single element slot is reused); null when the record is full.
word_entry* append(quax* h, quax* name, quax* value) {
    line_record* r = line_of(h);
    word_entry* e = line_entries(r);
    word_entry* slot = nullptr;
    // Reusing entry 1 leaves the count at 2. Only this one shape is reused; an empty entry in a
    // longer structure is left alone.
    if (r->count == 2 && q_is_null(&e[1].value) && q_is_null(&e[1].name)) {
        slot = &e[1];
    } else {
        if (r->count >= r->capacity) {
            // Grows by up to four entries: a full record of 10 asks for 14. At LINE_MAX_ENTRIES
            // the wanted size equals the count, so no growth is tried and error 334 follows. A
            // failed growth below the limit gives null without that error.
            const uint32_t want = std::min<uint32_t>(r->count + 4u, LINE_MAX_ENTRIES);
            if (want <= r->count || !store_grow_record(h, static_cast<uint16_t>(want))) {
                if (r->count >= LINE_MAX_ENTRIES)
                    err_raise(334, "Cannot exceed", "256", "elements in structure or line");
                return nullptr;
            }
            // Looked up again after growing, and the slot is computed from this pointer, so no
            // address from before the growth is used.
            r = line_of(h);
        }
        slot = &line_entries(r)[r->count];
        r->count++;
    }
    std::memset(slot, 0, sizeof *slot);
    quaxcpy(&slot->value, value);
    set_name(slot, name);
    r->flags |= LR_CHANGED;
    return slot;
}

// The entry of the element from entry 1 on, or null.
word_entry* find(quax* h, quax* name) {
    word_entry* e = word_find_entry(1, 'c', name, h);
    line_record* r = line_of(h);
    // The cursor is read after the search. A hit at or beyond the count is spare capacity, not an
    // element, and is treated as missing.
    return e && r->cursor < r->count ? e : nullptr;
}

} // namespace

word_entry* element_get(quax* structure, quax* name, quax* class_check) {
    quax* h = structure_of(structure);
    if (!h || q_is_null(name)) return nullptr;
    // This test precedes the search, so with a class check even an element that is present is
    // refused when it does not belong. Strict mode alone works the other way round: a present
    // element is returned, and the class is asked only about a missing one.
    if (class_check &&
        !class_has_element(class_check, name, class_of_structure(line_entry(h, 0)))) {
        not_a_member(name, h);
        return nullptr;
    }
    if (word_entry* e = find(h, name)) {
        if (is_window_structure(h)) win_get_member(e);
        return e;
    }
    if (!class_check) {
        if (!element_strict) return nullptr;
        if (!class_has_element(nullptr, name, class_of_structure(line_entry(h, 0)))) {
            not_a_member(name, h);
            return nullptr;
        }
    }
    // Reached only for a name the class is known to have, through either the class check or strict
    // mode. The new element starts out null.
    return append(h, name, nullptr);
}

void element_put(quax* structure, quax* name, quax* value) {
    quax* h = structure_of(structure);
    if (!h || q_is_null(name)) return;
    line_record* r = line_of(h);
    if (r->flags & LR_FRAME) err_raise(705, "Assignment of stack");
    r->flags |= LR_CHANGED;
    word_entry* e = find(h, name);
    if (!e) {
        if (element_strict &&
            !class_has_element(nullptr, name, class_of_structure(line_entry(h, 0)))) {
            not_a_member(name, h);
            return;
        }
        append(h, name, value);
        return;
    }
    // An equal value ends the call, so storing the same value again does not reach the window.
    if (val_equal(&e->value, value)) return;
    // The window is told first, while the entry still holds the old value.
    if (is_window_structure(h)) win_set_member(e, value);
    quaxcpy(&e->value, value);
}

// --- Translated code's helpers -------------------------------------------------------------------

extern "C" quax* qgetqptr(quax* structure, const char* name) {
    strict_on strict;
    word_entry* e = element_get(val_resolve_shallow(structure), stoq(name), nullptr);
    return e ? qmemptr(&e->value) : nullptr;
}

extern "C" void qputqptr(quax* structure, const char* name, quax* value) {
    strict_on strict;
    element_put(val_resolve_shallow(structure), stoq(name), qmemptr(value));
}

quax* class_get_value(quax* structure, const char* name) {
    word_entry* e = element_get(structure, stoq(name), nullptr);
    return e ? qmemptr(&e->value) : nullptr;
}

int16_t class_get_int(quax* structure, const char* name) {
    word_entry* e = element_get(structure, stoq(name), nullptr);
    // 0 stands for a missing element as well as for a stored 0; a caller that must tell them apart
    // needs element_get.
    return e ? qtoi(&e->value) : 0;
}

char* class_get_string(quax* structure, const char* name) {
    word_entry* e = element_get(structure, stoq(name), nullptr);
    return e ? qtos(&e->value) : nullptr;
}

void class_put_int(int16_t n, const char* name, quax* structure) {
    quax v{};
    val_set_int(n, &v);
    element_put(structure, stoq(name), &v);
}

void class_put_string(const char* text, const char* name, quax* structure) {
    quax* v = stoq(text);
    // A text of size above 8 is saved in the store before the element takes it, at the level read
    // from bytes 6 and 7 of the structure value's data, or at level 0 without a structure.
    if (v && v->size > 8) {
        int16_t file = 0;
        if (structure) std::memcpy(&file, structure->data + 6, 2);
        store_save_at_level(file, v);
    }
    element_put(structure, stoq(name), v);
}

void class_put_value(quax* value, const char* name, quax* structure) {
    element_put(structure, stoq(name), value);
}

void class_put_window_element(const char* name, quax* value) {
    if (quax* w = win_current_structure()) element_put(w, stoq(name), value);
}

// --- Quax:Move -----------------------------------------------------------------------------------

namespace {

// Chooses between a whole move and one by class. struct_move passes the destination as h, so
// naming the destination's own class asks for a whole move, whatever class the source has.
bool is_default_or_same(quax* class_name, quax* h) {
    if (q_is_null(class_name)) return true;
    const char* c = qtos(class_name);
    if (!c || util_compare_text_nocase(c, "quax") == 0) return true;
    return util_compare_text_nocase(c, class_name_of(h)) == 0;
}

// A whole copy gets its own copies of the members held only in memory (long texts and records),
// so that freeing one structure never frees what the other holds. Records met before (a member
// that refers back) map to their copy.
using copy_map = std::vector<std::pair<quax*, quax*>>;
void copy_members(quax* h, copy_map& done);

quax* copy_record(quax* source, copy_map& done) {
    for (auto& [from, to] : done)
        if (from == source) return to;
    line_record* r = line_of(source);
    if (r->flags & (LR_TEXT_LINE | LR_FRAME)) return nullptr; // texts and frames stay shared
    quax* copy = store_new_record(r->capacity, static_cast<uint16_t>(r->flags & ~LR_TOP),
                                  "Quax:Move", line_text(r), nullptr);
    if (!copy) return nullptr;
    // Registered before the members are visited: a member that leads back to the source then finds
    // this copy instead of recursing without end.
    done.emplace_back(source, copy);
    line_record* c = line_of(copy);
    if (r->count && line_entries(r) && line_entries(c))
        std::memcpy(line_entries(c), line_entries(r), r->count * sizeof(word_entry));
    c->count = r->count;
    // After the memcpy the members still point at the source's texts and records; this pass gives
    // the copy its own.
    copy_members(copy, done);
    return copy;
}

void copy_member(quax* slot, copy_map& done) {
    if (!(slot->kind & QK_INDIRECT) || slot->size <= 8) return;
    quax* target = q_target(slot);
    if (!target) return;
    quax* copy = nullptr;
    if (q_is_record(target) && target->size == QS_RECORD) {
        copy = copy_record(target, done);
    } else if (!q_is_record(target) &&
               cache_find('s', target->size, q_payload(target), target->kind) != target) {
        // A text the string cache holds belongs to the cache, not to the structure.
        copy = val_alloc(target->size, static_cast<uint8_t>(target->kind & QK_IDENTITY),
                         "Quax:Move", q_payload(target));
    }
    // Without a copy, as for cached texts, text lines and frames, the slot keeps pointing at the
    // shared value.
    if (copy) q_set_far(slot, far_of(copy));
}

void copy_members(quax* h, copy_map& done) {
    line_record* r = line_of(h);
    word_entry* e = line_entries(r);
    // Starts at entry 0, so a long class name is separated as well as the element names and
    // values.
    for (int i = 0; e && i < r->count; i++) {
        copy_member(&e[i].value, done);
        copy_member(&e[i].name, done);
    }
}

} // namespace

int struct_move(quax* destination, quax* source, quax* class_name) {
    quax* d = line_value(destination);
    line_record* dr = d ? line_get(d) : nullptr;
    // A text line or a frame as destination would be turned into a structure, or a frame's
    // links overwritten or cleared.
    if (dr && (dr->flags & (LR_FRAME | LR_TEXT_LINE))) return 0;
    if (!source || source->kind == 0) {
        if (!dr || !line_entries(dr) || dr->count < 1) return 0;
        word_entry* e = line_entries(dr);
        if (is_default_or_same(class_name, d)) {
            // Entry 0 stays, so the structure keeps its class. The spare entries are zeroed too:
            // with a capacity of 6, five entries are cleared whatever the count was.
            std::memset(e + 1, 0, (dr->capacity - 1) * sizeof(word_entry));
            dr->count = 1;
            dr->flags |= LR_CHANGED;
            return 1;
        }
        quax* cls = class_ref_resolve(class_name, nullptr);
        // Clearing by class empties only the values; the names and the count stay, so the elements
        // remain present as null.
        for (int i = 1; i < dr->count; i++)
            if (class_has_element(nullptr, &e[i].name, cls)) std::memset(&e[i].value, 0, sizeof(quax));
        dr->flags |= LR_CHANGED;
        return 1;
    }
    quax* s = line_value(source);
    if (!s || !dr) return 0;
    line_record* sr = line_of(s);
    if (sr->flags & (LR_FRAME | LR_TEXT_LINE)) return 0;
    // Must come before the whole move, which zeroes the destination's entries before copying and
    // would wipe a source that is the same record.
    if (s == d) return 1;
    if (is_default_or_same(class_name, d)) {
        if (dr->capacity < sr->count && !store_grow_record(d, sr->count)) return 0;
        dr = line_of(d);
        word_entry* de = line_entries(dr);
        if (!de) return sr->count == 0;
        std::memset(de, 0, dr->capacity * sizeof(word_entry));
        // Entry 0 comes along, so after a whole move the destination has the source's class.
        if (sr->count) std::memcpy(de, line_entries(sr), sr->count * sizeof(word_entry));
        dr->count = sr->count;
        dr->flags = static_cast<uint16_t>(sr->flags | LR_CHANGED);
        // Seeded with the pair itself, so a member of the source that refers to the source refers
        // to the destination afterwards.
        copy_map done{{s, d}};
        copy_members(d, done);
        return 1;
    }
    quax* cls = class_ref_resolve(class_name, nullptr);
    word_entry* se = line_entries(sr);
    for (int i = 1; se && i < sr->count; i++) {
        if (!class_has_element(nullptr, &se[i].name, cls)) continue;
        // Name and value are taken into locals, and the entry table is fetched again after the
        // store, because element_put can grow records and call the window, so a pointer into the
        // table is not relied on across it.
        quax name = se[i].name;
        quax value = se[i].value;
        element_put(d, &name, &value);
        se = line_entries(line_of(s));
    }
    return 1;
}

quax* element_quax_move(quax* from, quax* to, quax* class_name) {
    quax* source = qmemptr(from);
    quax* destination = val_resolve_shallow(to);
    quax* cls = nullptr;
    std::string lower;
    if (!q_is_null(class_name) && qtos(class_name)) {
        lower = qtos(class_name);
        util_lower_text(lower.data());
        cls = stoq(lower.c_str());
    }
    if (destination && q_is_record(destination)) {
        line_record* dr = line_get(destination);
        const bool frame = dr && (dr->flags & LR_FRAME);
        // store_move_text is tried only when struct_move gives 0, as it does for text lines.
        // Frames are kept from both.
        if (!frame && (struct_move(destination, source, cls) || store_move_text(source, destination)))
            return val_true();
    }
    // Kept apart because the second qtos below may reuse the buffer of the first.
    std::string from_text = qtos(source) ? qtos(source) : "";
    err_raise(702, "Unable to move", from_text.c_str(), "to",
              qtos(destination) ? qtos(destination) : "");
    return nullptr;
}

// --- The global structure ------------------------------------------------------------------------

quax* element_quax_global() {
    if (global_structure) return global_structure;
    quax* s = store_new_record(2, 0, "Quax:Global", nullptr, nullptr);
    if (!s) return nullptr;
    line_record* r = line_of(s);
    word_entry* e = line_entries(r);
    if (!e) return nullptr;
    std::memset(e, 0, sizeof *e);
    quaxcpy(&e->name, val_word(std_quax));
    r->count = 1;
    store_save_at_level(1, s);
    s->kind |= QK_PERMANENT;
    // Set last, so a failed allocation leaves it null and the next call tries again.
    global_structure = s;
    return s;
}

// Setting a member to null before the structure exists changes nothing, so clearing the error
// members never makes the structure. Weak: a test that watches the members may stand in for them.
[[gnu::weak]] void global_set_int(const char* member, int32_t value) {
    if (!value && !global_structure) return;
    quax v{};
    val_set_int(value, &v);
    element_put(element_quax_global(), stoq(member), &v);
}

[[gnu::weak]] void global_set_text(const char* member, const char* text) {
    if (!text || !*text) {
        if (!global_structure) return;
        quax none{};
        element_put(global_structure, stoq(member), &none);
        return;
    }
    class_put_string(text, member, element_quax_global());
}

quax* global_get(const char* member) {
    // Reading never makes the structure: before its first use every member is null.
    return global_structure ? class_get_value(global_structure, member) : nullptr;
}
