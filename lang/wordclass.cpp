// The Word and Class built-ins, through one dispatcher.
#include "lang/wordclass.h"
#include <algorithm>
#include <cstring>
#include <string>
#include "core/line.h"
#include "core/store_stub.h"
#include "core/util.h"
#include "lang/array.h"
#include "lang/parse.h"
#include "lang/text.h"

namespace {

// Makes room for word n (1-based): the array grows to n + 3 entries, held to the limit of 256,
// and the count becomes n. False when the line cannot hold word n.
bool reach(quax* h, int n) {
    line_record* r = line_of(h);
    // The count is only ever raised here; a word already within it needs no change.
    if (n > r->count) {
        if (n > r->capacity) {
            // The spare entries save growing again for the next few words: word 5 asks for 8
            // entries, word 255 for 256. Above the limit n itself is requested, so the refusal
            // comes from store_grow_record.
            const int want = std::min(n + 3, int{LINE_MAX_ENTRIES});
            if (!store_grow_record(h, static_cast<uint16_t>(std::max(want, n)))) return false;
            // The record is looked up again after growing, as the old pointer may no longer be its
            // place.
            r = line_of(h);
        }
        // Reached only when there is room, so a failed growth leaves the count as it was.
        r->count = static_cast<uint16_t>(n);
    }
    return true;
}

// The entry found only tells that the search succeeded. The position is taken from the line's
// cursor, counted from 0, so nothing may move the cursor between the search and this call.
quax* position(word_entry* e, quax* h) {
    line_record* r = line_of(h);
    return e && r->cursor < r->count ? itoq(r->cursor + 1) : nullptr;
}

// The operation is told apart by single letters after "word": op[4] picks the group, and op[6] the
// form of "wordat", where the terminating zero means a plain read. A new operation must differ in
// these places. i counts from 0, or is -1 for no word.
quax* word_op(int i, int count, const char* op, quax* value, quax* h) {
    line_record* r = line_of(h);
    switch (op[4]) {
    case 'l': return itoq(arr_length(h));
    case 't': return i < 0 ? nullptr : word_get(i, 'T', h);
    case 'i': return position(word_find_entry(0, 'v', value, h), h);
    case 'a': break;
    default: return nullptr;
    }
    // Tested only now because length and search need no index.
    if (i < 0) return nullptr;
    switch (op[6]) {
    case 0: return word_get(i, 'v', h);
    case 'c':
        // Word n goes too: cutting at 3 in a line of five words leaves two. A cut behind the end
        // changes nothing and does not mark the line.
        if (i < r->count) {
            r->count = static_cast<uint16_t>(i);
            r->flags |= LR_CHANGED;
        }
        return nullptr;
    case 'd': {
        if (count < 1 || i >= r->count) return nullptr;
        // Held to the words that are there: deleting 10 from word 4 of five removes two.
        const int n = std::min(count, r->count - i);
        word_entry* e = line_entries(r);
        // Deleting 2 at word 2 of five (i = 1, n = 2) moves entries 3 and 4 to places 1 and 2. The
        // ranges may overlap, hence memmove.
        std::memmove(e + i, e + i + n, (r->count - i - n) * sizeof(word_entry));
        // The vacated places are cleared, or a later reach that raises the count would show the
        // moved words a second time.
        std::memset(e + r->count - n, 0, n * sizeof(word_entry));
        r->count = static_cast<uint16_t>(r->count - n);
        r->flags |= LR_CHANGED;
        return nullptr;
    }
    case 'p':
        if (!reach(h, i + 1)) return nullptr;
        r = line_of(h);
        // Only the value is replaced; the entry's class name stays, just as "classatput" leaves
        // the value.
        quaxcpy(&line_entries(r)[i].value, qmemptr(value));
        r->flags |= LR_CHANGED;
        return nullptr;
    default: return nullptr;
    }
}

// Works like word_op with the letters one place later, as "class" is one longer than "word". An
// operation starting with "classa" needs at least seven characters, for op[7] is read.
quax* class_op(int i, const char* op, quax* value, quax* h) {
    switch (op[5]) {
    case 'i': return position(word_find_entry(0, 'c', value, h), h);
    case 'a': break;
    default: return nullptr;
    }
    if (i < 0) return nullptr;
    switch (op[7]) {
    case 0: return word_get(i, 'c', h);
    case 'p': {
        if (!reach(h, i + 1)) return nullptr;
        line_record* r = line_of(h);
        const char* t = qtos(qmemptr(value));
        // Lowered in a copy, so the caller's text keeps its case. A value without text gives an
        // empty name.
        std::string lower = t ? t : "";
        util_lower_text(lower.data());
        word_entry* e = &line_entries(r)[i];
        quax* name = stoq(lower.c_str());
        quaxcpy(&e->name, name);
        // Comes after the copy because it must act on the entry's own value, not on the one stoq
        // gave.
        if (name && name->size > 8) store_save_value(&e->name);
        r->flags |= LR_CHANGED;
        return nullptr;
    }
    default: return nullptr;
    }
}

} // namespace

// All the built-ins below come through here. A value that is no record is worked on as a temporary
// one-line text, so an edit of it does not reach the caller's value.
quax* word_dispatch(int index, int count, const char* operation, quax* value, quax* line) {
    quax* v = qmemptr(line);
    // Six characters are the shortest operation ("wordat", "wordin") and keep op[6] within the
    // string.
    if (!v || !operation || std::strlen(operation) < 6) return nullptr;
    if (!q_is_record(v)) {
        quax* temp = text_append_line(qtos(v), nullptr);
        if (!temp) return nullptr;
        quax* result = word_dispatch(index, count, operation, value, temp);
        store_free_value(temp);
        return result;
    }
    quax* h = line_value(v);
    if (!h) return nullptr;
    // Must come before the operations, which read the count and the entries directly.
    word_ensure_parsed(h);
    // Below 1 (also a number that qtoi turned negative) names no word.
    const int i = index >= 1 ? index - 1 : -1;
    return operation[0] == 'w' ? word_op(i, count, operation, value, h)
                               : class_op(i, operation, value, h);
}

quax* word_builtin_at(quax* line, quax* n) { return word_dispatch(qtoi(n), 0, "wordat", nullptr, line); }
quax* word_builtin_atcut(quax* line, quax* n) {
    return word_dispatch(qtoi(n), 0, "wordatcut", nullptr, line);
}
// A count below 1 deletes nothing.
quax* word_builtin_atdel(quax* line, quax* n, quax* count) {
    return word_dispatch(qtoi(n), qtoi(count), "wordatdel", nullptr, line);
}
quax* word_builtin_atput(quax* line, quax* n, quax* value) {
    return word_dispatch(qtoi(n), 0, "wordatput", value, line);
}
// Search and length pass index 0, which becomes -1 and is not looked at.
quax* word_builtin_in(quax* line, quax* word) { return word_dispatch(0, 0, "wordin", word, line); }
quax* word_builtin_len(quax* line) { return word_dispatch(0, 0, "wordlen", nullptr, line); }
quax* word_builtin_type(quax* line, quax* n) {
    return word_dispatch(qtoi(n), 0, "wordtype", nullptr, line);
}
quax* class_builtin_at(quax* line, quax* n) {
    return word_dispatch(qtoi(n), 0, "classat", nullptr, line);
}
quax* class_builtin_atput(quax* line, quax* n, quax* value) {
    return word_dispatch(qtoi(n), 0, "classatput", value, line);
}
quax* class_builtin_in(quax* line, quax* name) {
    return word_dispatch(0, 0, "classin", name, line);
}
