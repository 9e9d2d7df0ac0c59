// Stand-in for texts of lines until they are built: appending a line and finding a text's top,
// in memory only. Weak, so the real text code replaces it when linked.
#include <cstring>
#include "core/line.h"
#include "core/memory.h"
#include "core/value.h"
#include "lang/text.h"

[[gnu::weak]] quax* text_get_top(quax* v) {
    if (!v || !q_is_record(v)) return nullptr;
    quax* rec = q_is_heap(v) ? v : q_target(v);
    if (!rec) return nullptr;
    line_record* l = line_of(rec);
    return (l->flags & LR_TOP) ? rec : line_top(l);
}

[[gnu::weak]] quax* text_append_line(const char* s, quax* text) {
    quax* line = val_alloc(QS_RECORD, QK_RECORD | QK_INDIRECT, "textadd", nullptr);
    if (!line) return nullptr;
    line_record* l = line_of(line);
    l->flags = LR_TEXT_LINE;
    if (s && *s) l->text = far_of(mem_far_strdup("Array Text", s));
    quax* top = text_get_top(text);
    if (!top) {
        l->flags |= LR_TOP;
        l->top = far_of(line);
        return line;
    }
    line_record* t = line_of(top);
    quax* last = top;
    while (line_next(line_of(last))) last = line_next(line_of(last));
    line_of(last)->next = far_of(line);
    l->top = far_of(top);
    t->line_count++;
    t->flags |= LR_CHANGED | LR_PAGES_CHANGED;
    std::memcpy(line->data + 4, last->data + 4, 2);
    uint16_t number;
    std::memcpy(&number, line->data + 4, 2);
    number++;
    std::memcpy(line->data + 4, &number, 2);
    return line;
}
