// Stand-in for the store until records are written to files: values stay in memory, so nothing is
// loaded, saved or deleted; freeing releases an in-memory record and trimming works on texts in
// memory. Weak, so the real store replaces it when linked.
#include <cstring>
#include "core/line.h"
#include "core/runstate.h"
#include "core/store_stub.h"
#include "core/value.h"
#include "core/store_seams.h"
#include "lang/text.h"

// No record file is read yet: a reference that the record cache does not hold stands for nothing.
[[gnu::weak]] quax* store_load_value(quax*) { return nullptr; }

// Values are kept: without the reference search nothing can be shown to be unreferenced.
[[gnu::weak]] int store_delete_value(quax*) { return 1; }

// Values stay in memory.
[[gnu::weak]] void store_save_at_level(int16_t, quax*) {}

[[gnu::weak]] void store_free_value(quax* v) {
    if (q_is_null(v) || v->size <= 8) return;
    quax* h = line_value(v);
    if (h && line_in_memory(h)) val_free_heap(h);
}

[[gnu::weak]] quax* store_trim_text(quax* line) {
    quax* h = line_value(line);
    if (!h || !(line_of(h)->flags & LR_TEXT_LINE)) return line;
    quax* top = text_get_top(h);
    line_record* t = line_get(top);
    if (!t || state_has(lines_editing) || t->line_count == 0) return top;
    const uint16_t floor = text_line_number(h);
    for (;;) {
        quax* p = text_get_last(top);
        line_record* r = line_get(p);
        if (!r || p == top || (r->flags & LR_TOP) || text_line_number(p) <= floor) break;
        const char* s = line_text(r);
        if ((s && *s) || (line_in_memory(p) && store_find_reference_anywhere(nullptr, p))) break;
        t->line_count -= 1;
        t->flags |= LR_CHANGED | LR_PAGES_CHANGED;
        if (quax* before = text_get_prev(p)) line_of(line_value(before))->next = FAR_NULL;
        store_free_value(p);
    }
    if (line_record* last = line_get(text_get_last(top))) last->next = FAR_NULL;
    return top;
}
