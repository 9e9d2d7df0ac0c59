// The store built-ins (see store_builtin.h).
#include "core/store_builtin.h"
#include "core/blocklink.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/recformat.h"
#include "core/release.h"
#include "core/store.h"
#include "core/store_seams.h"
#include "lang/text.h"

namespace {

// The argument resolved one step; the member that held it is remembered for Quax:Del.
quax* resolve_argument(quax* a, quax** holder, quax** structure = nullptr) {
    val_last_member = nullptr;
    val_member_holder = nullptr;
    quax* v = val_resolve_shallow(a);
    const bool member = a && q_is_record(a) && a->size > QS_RECORD;
    if (holder) *holder = member ? val_last_member : nullptr;
    if (structure) *structure = member ? val_member_holder : nullptr;
    return v;
}

// The stored record a value's top stands for: false when it has none.
bool record_of_top(quax* a, quax** top, record_address* out) {
    quax* v = val_resolve_shallow(a);
    if (!v || !q_is_record(v)) return false;
    quax* t = text_get_top(v);
    if (!t) return false;
    *top = t;
    if (line_in_memory(t) || store_record_number(t) == 0 || store_file_number(t) == 0) return false;
    *out = q_addr(t);
    out->line = 0;
    return true;
}

// Reads a structure again from its file, so that changes made by another instance are seen. A
// structure changed here and not yet written keeps its own state.
void reload_structure(quax* top) {
    line_record* t = line_of(top);
    if ((t->flags & (LR_TEXT_LINE | LR_CHANGED)) || line_in_memory(top)) return;
    quax ref;
    quaxcpy(&ref, top);
    uint8_t data[8];
    std::memcpy(data, top->data, 8);
    // Hidden from cache lookups while the fresh copy is read (an address of all zeros would
    // make it a dead record that the cache frees).
    store_set_line_number(top, 0xFFFF);
    quax* fresh = store_load_value(&ref);
    std::memcpy(top->data, data, 8);
    if (!fresh || fresh == top) return;
    // The value that others point to stays the one in use: it takes the fresh contents.
    line_record* f = line_of(fresh);
    mem_far_free(far_ptr(t->text), "QQD");
    mem_far_free(far_ptr(t->entries), "QQD");
    const farptr self = t->top;
    *t = *f;
    t->top = self;
    f->text = f->entries = FAR_NULL;
    store_free_record_memory(fresh);
}

} // namespace

quax* quax_builtin_del(quax* a) {
    quax* holder = nullptr;
    quax* structure = nullptr;
    quax* v = resolve_argument(a, &holder, &structure);
    // The member is cleared, and its structure marked changed so that the clearing is written.
    quax keep{};
    if (v) keep = *v;
    if (holder) std::memset(holder, 0, sizeof *holder);
    if (line_record* r = structure ? line_get(structure) : nullptr) r->flags |= LR_CHANGED;
    if (v == holder) v = &keep;
    if (!v || q_is_null(v)) return nullptr;
    if (q_is_record(v)) class_mark_file_changed(text_get_top(v));
    store_find_reference_anywhere("n", v);
    store_find_window_reference(1, v);
    store_delete_value(v);
    return nullptr;
}

quax* quax_builtin_write(quax* a) {
    quax* v = resolve_argument(a, nullptr);
    if (!v || q_is_null(v)) return nullptr;
    if (q_is_record(v)) {
        line_record* r = line_get(v);
        if (r && (r->flags & LR_TEXT_LINE)) v = text_get_top(v);
    }
    v = store_fetch_at_level(rec_job_file(), nullptr, v);
    if (!v) return nullptr;
    store_save_value(v);
    if (q_is_record(v)) class_mark_file_changed(v);
    if (a && a != v && !q_is_heap(a)) quaxcpy(a, v);
    return v;
}

quax* quax_builtin_dup(quax* a) {
    quax* v = resolve_argument(a, nullptr);
    if (!v || !q_is_record(v)) return v;
    return store_copy_to_file(0, v);
}

quax* quax_builtin_lock(quax* a) {
    quax* top = nullptr;
    record_address at{};
    if (!record_of_top(a, &top, &at)) return nullptr;
    store_file_switch in(at.file);
    // The file stays locked from the reading of the record to the setting of the mark, so that
    // two instances never both take the mark.
    extent* held = rec_hold_lock();
    reload_structure(top);
    const int set = rec_lock_record(&at);
    if (held) rec_release_lock(held);
    return set ? val_true() : nullptr;
}

quax* quax_builtin_unlock(quax* a) {
    quax* top = nullptr;
    record_address at{};
    if (!record_of_top(a, &top, &at)) return nullptr;
    store_save_value(top);
    store_file_switch in(at.file);
    return rec_unlock_record(&at) ? val_true() : nullptr;
}
