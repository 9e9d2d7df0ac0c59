// Line records and word entries: making, linking and growing records, and the reference search.
#include "core/line.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <unordered_set>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/value.h"
#include "lang/text.h"

extern quax run_frame;          // the current stack frame
extern quax* global_structure;  // the global structure, once made

quax* line_value(quax* v) {
    if (!v || !(v->kind & QK_RECORD)) return nullptr;
    if (q_is_heap(v)) return v->size == QS_RECORD ? v : nullptr;
    // An in-memory reference (a copy of a record's head) reaches the record directly.
    if ((v->kind & QK_INDIRECT) && v->size == QS_RECORD) {
        quax* t = q_target(v);
        if (t && q_is_heap(t) && q_is_record(t) && t->size == QS_RECORD) return t;
    }
    quax* r = val_resolve(v);
    if (!r || !q_is_record(r) || !q_is_heap(r) || r->size != QS_RECORD) return nullptr;
    return r;
}

line_record* line_get(quax* v) {
    quax* h = line_value(v);
    return h ? line_of(h) : nullptr;
}

word_entry* line_entry(quax* rec, int i) {
    line_record* r = line_get(rec);
    if (!r || i < 0 || i >= r->count || !r->entries) return nullptr;
    return line_entries(r) + i;
}

static inline uint16_t addr_line(const quax* v) {
    uint16_t n;
    std::memcpy(&n, v->data + 4, 2);
    return n;
}
static inline int16_t addr_file(const quax* v) {
    int16_t f;
    std::memcpy(&f, v->data + 6, 2);
    return f;
}
static inline void set_addr_line(quax* v, uint16_t n) { std::memcpy(v->data + 4, &n, 2); }
static inline void set_addr_file(quax* v, int16_t f) { std::memcpy(v->data + 6, &f, 2); }

quax* store_new_record(uint16_t capacity, uint16_t flags, const char* tag, const char* text,
                       quax* previous) {
    quax* v = val_alloc(QS_RECORD, QK_RECORD | QK_INDIRECT, tag, nullptr);
    if (!v) return nullptr;
    line_record* r = line_of(v);
    std::memset(r, 0, sizeof *r);
    r->flags = flags;
    if (text && *text) {
        char* copy = mem_far_strdup("Array Text", text);
        if (copy) {
            r->text = far_of(copy);
            store_set_indent(v);
        }
    }
    store_grow_record(v, capacity);

    quax* prev = line_value(previous);
    if (!prev) {
        r->flags |= LR_TOP;
        r->top = far_of(v);
        return v;
    }
    // The next line of the previous one's text: same file, next line number, same kind.
    set_addr_file(v, addr_file(previous));
    set_addr_line(v, static_cast<uint16_t>(addr_line(previous) + 1));
    v->kind = static_cast<uint8_t>(previous->kind | QK_ALLOCATED);
    if (!(previous->kind & QK_INDIRECT)) {
        std::memcpy(v->data, previous->data, 4);
        v = store_cache_record(v);
        r = line_of(v);
    }
    line_record* p = line_of(prev);
    p->next = far_of(v);
    quax* top = line_top(p);
    if (!top) top = text_get_top(prev);
    r->top = far_of(top);
    if ((flags & LR_TEXT_LINE) && top) {
        line_record* t = line_of(top);
        t->line_count += 1;
        t->flags |= LR_CHANGED | LR_PAGES_CHANGED;
    }
    return v;
}

int store_grow_record(quax* rec, uint16_t n) {
    line_record* r = line_get(rec);
    if (!r || r->capacity >= n) return 1;
    if (n > LINE_MAX_ENTRIES) {
        err_raise(334, "Cannot exceed", "256", "elements in structure or line");
        return 0;
    }
    auto* fresh = static_cast<word_entry*>(mem_far_alloc(n * sizeof(word_entry), "Array Words", nullptr));
    if (!fresh) return 0;
    std::memset(fresh, 0, n * sizeof(word_entry));
    if (word_entry* old = line_entries(r)) {
        std::memcpy(fresh, old, r->count * sizeof(word_entry));
        mem_far_free(old, "OWI");
    }
    r->entries = far_of(fresh);
    r->flags |= LR_CHANGED;
    r->capacity = n;
    return 1;
}

void store_set_indent(quax* rec) {
    line_record* r = line_get(rec);
    if (!r) return;
    size_t n = 0;
    if (const char* t = line_text(r))
        while (t[n] == ' ') ++n;
    r->indent = static_cast<uint16_t>(std::min<size_t>(n, UINT16_MAX));
}

bool store_page_editing = false;

quax* store_cache_record(quax* v) {
    if (!v) return nullptr;
    auto* copy = static_cast<quax*>(cache_find('r', 0, v));
    if (!copy || copy == v) {
        cache_add('r', v);
        return v;
    }
    // The copy already cached stays the one in use; it takes over what the new value knows.
    line_record* mine = line_of(v);
    line_record* kept = line_of(copy);
    kept->next = mine->next;
    kept->top = line_top(mine) == v ? far_of(copy) : FAR_NULL;
    if (store_page_editing) std::swap(kept->text, mine->text);
    kept->line_count = mine->line_count;
    val_free_heap(v);
    return copy;
}

// --- Reference search ----------------------------------------------------------------------------
// The search walks the structures with its own stack and remembers every record it has entered, so
// a long chain cannot exhaust the machine stack and a cycle ends without marking anything.

static bool same_record(const quax* a, const quax* b) { return std::memcmp(a->data, b->data, 4) == 0; }

// The top line of a value held in memory, or for a value that is no record what it points to.
static const void* memory_identity(quax* v) {
    if (quax* h = line_value(v)) {
        quax* top = text_get_top(h);
        return top ? top : h;
    }
    return q_target(v);
}

int store_find_reference(const char* letters, quax* v, quax* s) {
    if (!v || !s || s->kind == 0 || q_is_null(v)) return 0;
    bool any_file = false, any_record = false, null_refs = false;
    for (const char* l = letters; l && *l; ++l) {
        if (*l == 'a') any_file = true;
        if (*l == 'f') any_record = true;
        if (*l == 'n') null_refs = true;
    }
    if (any_file ? addr_file(v) == addr_file(s) : same_record(v, s) && addr_file(v) == addr_file(s))
        return 1;
    quax* first = line_value(s);
    if (!first || (line_of(first)->flags & LR_TEXT_LINE)) return 0;

    const bool v_stored = !(v->kind & QK_INDIRECT);
    const void* v_identity = v_stored ? nullptr : memory_identity(v);
    // A copy made while the record was still in memory reaches its resident copy directly: it
    // is a reference too, or deleting the record would leave that copy pointing at freed memory.
    const quax* v_resident = v_stored && q_is_record(v) ? store_resident(v) : nullptr;
    std::vector<quax*> pending{first};
    // Most searches pass a handful of records (the frames, the globals): those are kept in a small
    // list, and only a larger walk pays for a hash set.
    quax* few[32];
    size_t few_count = 0;
    std::unordered_set<quax*> many;
    auto first_visit = [&](quax* rec) {
        if (many.empty()) {
            for (size_t k = 0; k < few_count; ++k)
                if (few[k] == rec) return false;
            if (few_count < std::size(few)) {
                few[few_count++] = rec;
                return true;
            }
            many.insert(few, few + few_count);
        }
        return many.insert(rec).second;
    };
    first_visit(first);
    while (!pending.empty()) {
        quax* head = pending.back();
        pending.pop_back();
        line_record* r = line_of(head);
        word_entry* e = line_entries(r);
        if (!e) continue;
        for (int i = 0; i < r->count; ++i) {
            quax* x = &e[i].value;
            if (x->size <= 8) continue;
            bool match;
            if (v_stored)
                match = (!(x->kind & QK_INDIRECT) && (any_record || same_record(x, v)) &&
                         ((any_file && q_is_record(x)) || addr_file(x) == addr_file(v))) ||
                        (v_resident && (x->kind & QK_INDIRECT) && q_is_record(x) &&
                         q_target(x) == v_resident);
            else
                match = (x->kind & QK_INDIRECT) && memory_identity(x) == v_identity;
            if (match) {
                if (!null_refs) return 1;
                std::memset(x->data, 0, 4);
                r->flags |= LR_CHANGED;
                continue;
            }
            if (!q_is_record(x)) continue;
            if (i == 0 && (r->flags & LR_FRAME)) continue; // a frame's current line
            quax* inner = line_value(x);
            if (!inner || (line_of(inner)->flags & LR_TEXT_LINE)) continue;
            if (first_visit(inner)) pending.push_back(inner);
        }
    }
    return 0;
}

int store_find_reference_anywhere(const char* letters, quax* v) {
    const bool null_refs = letters && std::strchr(letters, 'n');
    if (state_has(startup_complete) && global_structure &&
        store_find_reference(letters, v, global_structure))
        return 1;
    if (job_slot_current) job_slot_current->current_frame = run_frame;
    for (job_slot* slot : job_table) {
        if (!slot) continue;
        if (val_equal(&slot->return_value, v)) {
            if (!null_refs) return 1;
            std::memset(slot->return_value.data, 0, 4);
        }
        // The stack top reaches every frame through the frames' "from" entries.
        if (store_find_reference(letters, v, &slot->current_frame)) return 1;
    }
    return 0;
}

int store_find_window_reference(uint8_t flag, quax* v) {
    if (q_is_null(v)) return 0;
    quax* top = q_is_record(v) ? text_get_top(v) : nullptr;
    const bool is_line = top && line_get(top) && (line_get(top)->flags & LR_TEXT_LINE);
    if (top) v = top;
    bool shown = false;
    for (job_slot* slot : job_table) {
        if (!slot) continue;
        const uint16_t windows = std::min(slot->window_counter, slot->array_capacity);
        for (uint16_t w = 0; w < windows; ++w) {
            if (is_line && slot->window_texts) {
                quax* text = &slot->window_texts[w];
                if (q_is_record(text) && same_record(text, v) && addr_file(text) == addr_file(v) &&
                    text_get_top(text) == top)
                    shown = true;
            }
            if (slot->window_structures &&
                store_find_reference(flag ? "n" : nullptr, v, &slot->window_structures[w]))
                return 1;
        }
    }
    return shown ? 1 : 0;
}
