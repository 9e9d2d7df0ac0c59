// Texts as line chains: navigation over the lines of a text, tab expansion, and the built-ins of
// the class Text.
#include "lang/text.h"
#include <cstring>
#include <string>
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store_stub.h"
#include "core/value.h"
#include "lang/parse.h"

// The line buffer of text_expand_tabs. It is this module's own, so a caller may hand in a line
// that lies in the shared record buffer.
static char text_line_buffer[TEXT_LINE_BUFFER];

static uint16_t value_line_number(const quax* v) {
    uint16_t n;
    std::memcpy(&n, v->data + 4, 2);
    return n;
}

// The line of a text a value stands for, with its record; null when it is no line of a text.
static quax* text_line_of(quax* v, line_record** out) {
    quax* h = line_value(v);
    if (!h || !(line_of(h)->flags & LR_TEXT_LINE)) return nullptr;
    *out = line_of(h);
    return h;
}

char* text_expand_tabs(const char* text) {
    std::string copy;
    if (text >= text_line_buffer && text < text_line_buffer + TEXT_LINE_BUFFER) {
        copy = text;
        text = copy.c_str();
    }
    // A long line of TABs grows eightfold: the result is cut at the end of the buffer, never
    // written past it.
    const uint32_t limit = TEXT_LINE_BUFFER - 1;
    uint32_t out = 0, end = 0;
    for (const char* p = text ? text : ""; *p && *p != '\r' && *p != '\n' && out < limit; ++p) {
        if (*p == '\t') {
            uint32_t blanks = 8 - out % 8;
            while (blanks-- && out < limit) text_line_buffer[out++] = ' ';
            continue;
        }
        text_line_buffer[out++] = *p;
        if (*p != ' ') end = out;
    }
    text_line_buffer[end] = 0;
    return text_line_buffer;
}

void text_mark_changed(quax* line) {
    if (line_record* t = line_get(text_get_top(line))) t->flags |= LR_CHANGED | LR_PAGES_CHANGED;
}

quax* text_set_line(const char* s, quax* line) {
    line_record* r;
    quax* h = text_line_of(line, &r);
    if (!h) return line;
    // Expand first: s may be the line's own old text.
    const char* expanded = text_expand_tabs(s);
    word_drop_entries(h);
    if (char* old = line_text(r)) mem_far_free(old, "TCG");
    r->text = FAR_NULL;
    r->flags |= LR_CHANGED;
    if (*expanded) r->text = far_of(mem_far_strdup("Array Text", expanded));
    store_set_indent(h);
    text_mark_changed(h);
    return line;
}

quax* text_append_line(const char* s, quax* text) {
    quax* last = text ? text_get_last(text) : nullptr;
    quax* line = store_new_record(0, LR_TEXT_LINE, "textadd", nullptr, last);
    if (!line) return nullptr;
    return text_set_line(s, line);
}

uint16_t text_line_indent(uint16_t def, quax* line) {
    line_record* r = line_get(line);
    if (!r) return 0;
    return r->text ? r->indent : def;
}

uint16_t text_line_number(quax* line) {
    if (!line || !q_is_record(line)) return 0;
    return value_line_number(line);
}

uint32_t text_line_length(quax* v) {
    if (q_is_null(v)) return 0;
    if (q_is_record(v)) {
        line_record* r = line_get(v);
        const char* t = r ? line_text(r) : nullptr;
        return t ? static_cast<uint32_t>(std::strlen(t)) : 0;
    }
    if (q_is_text(v)) return v->size ? v->size - 1u : 0u;
    const char* t = val_get_text(v);
    return t ? static_cast<uint32_t>(std::strlen(t)) : 0;
}

// A copy of a stored text's reference naming line n, resolved through the record cache.
static quax* stored_line(quax* v, uint16_t n) {
    quax ref;
    quaxcpy(&ref, v);
    std::memcpy(ref.data + 4, &n, 2);
    return line_value(&ref);
}

quax* text_get_line(uint16_t n, quax* v) {
    line_record* r;
    quax* h = text_line_of(v, &r);
    if (!h) return nullptr;
    quax* top = (r->flags & LR_TOP) ? h : line_top(r);
    if (!top) top = stored_line(h, 0);
    if (!top) return nullptr;
    if (n == 0) return top;
    if (n > static_cast<uint32_t>(line_of(top)->line_count)) return nullptr;
    if (line_in_memory(h)) {
        quax* at = top;
        for (uint16_t i = 0; i < n; ++i) {
            quax* next = line_next(line_of(at));
            if (!next) break;
            at = next;
        }
        return at;
    }
    return stored_line(h, n);
}

quax* text_get_top(quax* v) {
    if (q_is_null(v)) return nullptr;
    if (!q_is_record(v)) return v;
    quax* h = line_value(v);
    if (!h) return nullptr;
    line_record* r = line_of(h);
    if (r->flags & LR_TOP) return h;
    if (quax* top = line_top(r)) return top;
    return text_get_line(0, h);
}

quax* text_get_last(quax* v) {
    if (q_is_null(v)) return nullptr;
    if (!q_is_record(v)) return v;
    quax* top = text_get_top(v);
    line_record* t = line_get(top);
    if (!t || !(t->flags & LR_TEXT_LINE)) return v;
    if (!line_in_memory(top)) return text_get_line(static_cast<uint16_t>(t->line_count), top);
    // In memory a line without a next line ends the chain: appending line after line stays linear.
    if (quax* h = line_value(v); h && h != top && !line_of(h)->next) return h;
    quax* at = top;
    for (int32_t i = 0; i < t->line_count; ++i) {
        quax* next = line_next(line_of(at));
        if (!next) break;
        at = next;
    }
    return at;
}

quax* text_get_next(quax* line) {
    if (q_is_null(line) || !q_is_record(line)) return nullptr;
    quax* h = line_value(line);
    if (!h) return nullptr;
    line_record* r = line_of(h);
    if (quax* next = line_next(r)) return next;
    // A text in memory is linked by its next pointers: no next, no further line.
    if (line_in_memory(h) || !(r->flags & LR_TEXT_LINE)) return nullptr;
    line_record* t = line_get(text_get_top(h));
    uint16_t n = value_line_number(h);
    if (!t || static_cast<uint32_t>(t->line_count) <= n) return nullptr;
    return text_get_line(static_cast<uint16_t>(n + 1), h);
}

quax* text_get_prev(quax* line) {
    if (q_is_null(line) || !q_is_record(line)) return nullptr;
    quax* h = line_value(line);
    if (!h) return nullptr;
    if (!line_in_memory(h)) {
        uint16_t n = value_line_number(h);
        return n ? text_get_line(static_cast<uint16_t>(n - 1), h) : nullptr;
    }
    quax* before = nullptr;
    for (quax* at = text_get_top(h); at; at = text_get_next(at)) {
        if (val_equal(at, h)) return before;
        before = at;
    }
    return nullptr;
}

// --- The built-ins of the class Text ------------------------------------------------------------

static bool is_record_arg(quax* v) { return !q_is_null(v) && q_is_record(v); }

quax* text_builtin_add(quax* s, quax* text) { return text_append_line(qtos(s), text); }

quax* text_builtin_at(quax* text, quax* n) {
    int32_t k = val_get_int(n);
    if (k < 1 || k > 0x10000) return nullptr;
    return text_get_line(static_cast<uint16_t>(k - 1), val_resolve(text));
}

quax* text_builtin_top(quax* text) { return text_get_top(val_resolve(text)); }

quax* text_builtin_bot(quax* text) {
    if (!is_record_arg(text)) return text;
    store_trim_text(text_get_top(text));
    return text_get_last(text);
}

quax* text_builtin_len(quax* text) {
    if (!is_record_arg(text)) return nullptr;
    quax* top = store_trim_text(text_get_top(text));
    line_record* t = line_get(top);
    if (!t || !(t->flags & LR_TEXT_LINE)) return nullptr; // 0, which as a value is null
    return itoq(t->line_count);
}

quax* text_builtin_next(quax* line) {
    if (!is_record_arg(line)) return nullptr;
    quax* h = val_resolve(line);
    store_trim_text(h);
    return text_get_next(h);
}

quax* text_builtin_pos(quax* line) {
    line_record* r;
    quax* h = text_line_of(line, &r);
    return itoq(h ? text_line_number(h) + 1 : 1);
}

quax* text_builtin_prev(quax* line) { return text_get_prev(val_resolve(line)); }

quax* text_builtin_ptr(quax* v) { return val_resolve(v); }

quax* text_builtin_wid(quax* text) {
    quax* first = line_value(text);
    if (!first || !(line_of(first)->flags & LR_TEXT_LINE)) return nullptr;
    const uint16_t indent = text_line_indent(0, first);
    uint32_t widest = 0;
    int n = 0;
    for (quax* at = first; at && n < 24; at = text_get_next(at), ++n) {
        if (text_line_indent(indent, at) < indent) break;
        widest = std::max(widest, text_line_length(at));
    }
    return itoq(static_cast<int32_t>(widest));
}
