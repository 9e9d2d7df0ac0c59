// Loading stored values and copying values between record files (see load.h).
#include "core/load.h"
#include <string>
#include <utility>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/flush_seams.h"
#include "core/ini.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/store_seams.h"
#include "lang/array.h"
#include "lang/text.h"

namespace {

// Builds the key on the stack. The loaders use it both to look in the record cache and to ask for
// another line, so the same record, line, file and kind must go in as when the line was cached.
quax reference_to(int32_t record, uint16_t line, int16_t file, uint8_t kind) {
    quax q{};
    q_set_addr(&q, record_address{record, line, file});
    q.size = QS_RECORD;
    q.kind = kind;
    return q;
}

quax* cached(const quax& key) { return static_cast<quax*>(cache_find('r', 0, &key)); }

// A record that is not what the reference says: with Mem Status it is reported (a freed block
// is not); the reference and every reference to it held by the global structure and the jobs
// become null, so the dangling reference is not followed again.
quax* bad_reference(quax* ref, const uint8_t* buf) {
    if ((ini_flags & INI_MEM_STATUS) && buf[1] != '#') err_raise(405, "Bad record");
    // The search needs the address, and ref is wiped before it runs, so the address is kept in a
    // copy.
    quax copy = *ref;
    std::memset(ref, 0, sizeof *ref);
    store_find_reference_anywhere("n", &copy);
    return nullptr;
}

// A record whose own lengths cannot be right: reported, and nothing of it is used.
quax* bad_record() {
    err_raise(405, "Bad record");
    return nullptr;
}

// The characters after the head of a page or structure, up to the record's length.
std::string text_after(const uint8_t* buf, uint32_t from, uint32_t length) {
    // The length comes from the file and may exceed what the buffer holds, so it is cut to the
    // buffer. A length that ends at or before the head gives an empty string, and the text also
    // stops at its first NUL.
    if (length > STORE_BUFFER) length = STORE_BUFFER;
    if (from >= length) return {};
    const char* s = reinterpret_cast<const char*>(buf + from);
    return std::string(s, strnlen(s, length - from));
}

// One line of a stored text made from its characters, unless it is resident already.
quax* make_line(int32_t page0, uint16_t n, int16_t file, uint8_t kind, const char* text, size_t length,
                quax* top) {
    quax key = reference_to(page0, n, file, kind);
    if (quax* hit = cached(key)) return hit;
    quax* v = val_alloc(QS_RECORD, kind, "Text from file", nullptr);
    if (!v) return nullptr;
    q_set_addr(v, record_address{page0, n, file});
    line_record* r = line_of(v);
    std::memset(r, 0, sizeof *r);
    r->flags = LR_TEXT_LINE | (n == 0 ? LR_TOP : 0);
    if (length) {
        // The characters are a slice of the page with no NUL of their own; the string supplies one
        // for the duplicate.
        std::string s(text, length);
        if (char* copy = mem_far_strdup("Array Text", s.c_str())) r->text = far_of(copy);
        store_set_indent(v);
    }
    r->top = far_of(n == 0 ? v : top);
    cache_add('r', v);
    return v;
}

// Makes the lines of one page, lines first .. first + count - 1 (and on to line `upto` when the
// pages have ended before it), linked one after the other.
void make_page_lines(const std::string& page, int32_t page0, uint32_t first, uint32_t upto, int16_t file,
                     uint8_t kind, quax* top) {
    // The line before the page is looked up so that the chain continues across the page border.
    // When it is not resident, the link into this page is simply not made.
    quax* previous = first ? cached(reference_to(page0, static_cast<uint16_t>(first - 1), file, kind)) : nullptr;
    size_t at = 0;
    for (uint32_t n = first; n <= 0xFFFF; n++) {
        const bool in_page = at < page.size();
        if (!in_page && n > upto) break;
        size_t end = in_page ? page.find('\r', at) : at;
        if (end == std::string::npos) end = page.size();
        quax* line = make_line(page0, static_cast<uint16_t>(n), file, kind, page.data() + at, end - at,
                               n == 0 ? nullptr : top);
        if (!line) return;
        if (n == 0) top = line;
        if (previous && previous != line) line_of(previous)->next = far_of(line);
        previous = line;
        if (in_page) {
            at = end + 1;
            if (at < page.size() && page[at] == '\n') at++;
        }
    }
}

// Works in two ways: a line beyond the first page needs the top line resident and a walk through
// the later pages, while any other line comes from the first page, which the caller has already
// read into the buffer.
quax* load_text_line(quax* ref, const record_header& head0) {
    const uint8_t* buf = store_buffer();
    const int32_t page0 = store_record_number(ref);
    const int16_t file = store_file_number(ref);
    const uint32_t k = store_line_number(ref);
    const uint8_t kind = head0.kind & 0x2F;
    // A reference to a text names its first page, so a record with another page number is refused.
    if (head0.length < STORE_HEAD || head0.page != 0) return bad_record();
    // The page is copied out of the buffer because later reads, among them the one that loads the
    // top line, overwrite it.
    std::string page = text_after(buf, STORE_HEAD, head0.length);
    uint32_t first = 0, upto = 0;
    quax* top = nullptr;
    if (head0.lines && k >= head0.lines) {
        quax line0 = reference_to(page0, 0, file, ref->kind);
        top = cached(line0);
        if (!top) top = store_load_value(&line0);
        if (!top || !q_is_record(top)) {
            err_raise(404, "Lost text top");
            return nullptr;
        }
        const int32_t count = line_of(top)->line_count;
        // A line past the recorded last line is not searched for in the pages; it is either
        // appended or refused.
        if (k > static_cast<uint32_t>(count)) return store_extend_text(count, ref, top);
        // Step through the pages to the one that holds line k.
        uint32_t start = head0.lines;
        bool found = false;
        for (uint32_t n = 1; !found; n++) {
            const int32_t record = store_page_record(page0, n);
            record_address a{record, 0, file};
            // No further record, or one that cannot be read, ends the walk with found still false;
            // this is not reported as a bad record.
            if (record == 0 || !store_read_record(static_cast<uint16_t>(STORE_BUFFER), &a)) break;
            record_header head;
            std::memcpy(&head, buf, sizeof head);
            if (head.mark != STORE_MARK || head.length < STORE_HEAD) return bad_record();
            if (k < start + head.lines) {
                page = text_after(buf, STORE_HEAD, head.length);
                found = true;
            } else {
                start += head.lines;
            }
        }
        first = start;
        upto = k;
        // The top line promised line k but the pages end before it. The gap is filled with empty
        // lines, and the top's count is set to k and marked changed so that it agrees with the
        // lines made.
        if (!found) {
            page.clear();
            make_page_lines(page, page0, first, upto, file, kind, top);
            line_of(top)->line_count = static_cast<int32_t>(k);
            line_of(top)->flags |= LR_CHANGED;
            return cached(reference_to(page0, static_cast<uint16_t>(k), file, kind));
        }
    } else {
        upto = k;
        top = cached(reference_to(page0, 0, file, kind));
        // Remembered before the lines are made: a top that was already resident may have been
        // edited, so its flags and line count must not be reset from the page header.
        const bool made_top = top == nullptr;
        make_page_lines(page, page0, 0, upto, file, kind, top);
        // The top was passed by value, so one made in the call has to be fetched from the cache.
        top = cached(reference_to(page0, 0, file, kind));
        if (made_top && top) {
            line_record* t = line_of(top);
            t->flags &= static_cast<uint16_t>(~(LR_CHANGED | LR_PAGES_CHANGED));
            if ((top->kind & QK_STORED) && !(ref->kind & QK_STORED)) {
                top->kind &= static_cast<uint8_t>(~QK_STORED);
                t->flags |= LR_CHANGED | LR_PAGES_CHANGED;
            }
            t->line_count = head0.extra;
        }
        if (quax* hit = cached(reference_to(page0, static_cast<uint16_t>(k), file, kind))) return hit;
        return top ? store_extend_text(line_of(top)->line_count, ref, top) : nullptr;
    }
    make_page_lines(page, page0, first, upto, file, kind, top);
    return cached(reference_to(page0, static_cast<uint16_t>(k), file, kind));
}

// The record holds the first 16 bytes of a line_record, then the entry array, then the text. All
// three are copied out of the buffer, and the pointer fields are made anew, as none are stored.
quax* load_structure(quax* ref, const record_header& head) {
    const uint8_t* buf = store_buffer();
    uint16_t count;
    std::memcpy(&count, buf + STORE_HEAD, 2);
    const uint32_t entries = uint32_t{count} * sizeof(word_entry);
    // These tests come before anything is copied, so the entries are known to lie inside both the
    // record and the buffer. Three entries, for instance, need 66 bytes after STORE_ENTRIES_AT.
    if (head.length > STORE_BUFFER || count > LINE_MAX_ENTRIES || STORE_ENTRIES_AT + entries > head.length ||
        head.size != QS_RECORD)
        return bad_record();
    const auto kind = static_cast<uint8_t>(ref->kind & ~(QK_INDIRECT | QK_ALLOCATED | QK_PERMANENT));
    quax* v = val_alloc(QS_RECORD, kind, "quax from file", nullptr);
    if (!v) return nullptr;
    record_address a = q_addr(ref);
    a.line = 0;
    q_set_addr(v, a);
    line_record* r = line_of(v);
    std::memset(r, 0, sizeof *r);
    std::memcpy(r, buf + STORE_HEAD, LINE_STORED_HEAD);
    // The new array has room for exactly the stored entries. A capacity kept from the file could
    // let a later insertion write past it.
    r->capacity = count;
    if (r->cursor >= count) r->cursor = 0;
    r->flags &= static_cast<uint16_t>(~LR_CHANGED);
    r->top = far_of(v);
    std::string text = text_after(buf, STORE_ENTRIES_AT + entries, head.length);
    if (count) {
        auto* e = static_cast<word_entry*>(mem_far_alloc(entries, "Array Words", buf + STORE_ENTRIES_AT));
        if (!e) {
            val_free_heap(v);
            return nullptr;
        }
        r->entries = far_of(e);
    }
    if (!text.empty()) {
        if (char* copy = mem_far_strdup("Array Text", text.c_str())) r->text = far_of(copy);
        store_set_indent(v);
    }
    word_entry* e = line_entries(r);
    // Entries are readied before the class lookup below, which depends on the name in entry 0
    // being valid or null.
    for (uint16_t i = 0; i < count; i++) store_prepare_entry(v, &e[i]);
    // A plain structure's entry 0 links to its class, found again by its name.
    if (count && !(r->flags & (LR_TEXT_LINE | LR_FRAME)) && !(kind & QK_SUB) &&
        !val_equal(&e[0].name, val_word(std_quax)) && !q_is_null(&e[0].name)) {
        if (quax* cls = class_find(1, &e[0].name)) quaxcpy(&e[0].value, cls);
    }
    cache_add('r', v);
    return v;
}

// The size must agree in the reference and the header, and the record length must be exactly the
// head plus that size, so the payload copy stays within what was read.
quax* load_long_value(quax* ref, const record_header& head) {
    const uint8_t* buf = store_buffer();
    if (ref->size <= 8 || head.size != ref->size || head.length != uint32_t{head.size} + STORE_LONG_HEAD)
        return bad_record();
    const auto kind = static_cast<uint8_t>(ref->kind & ~(QK_INDIRECT | QK_ALLOCATED | QK_PERMANENT));
    quax* v = val_alloc(ref->size, kind, "quax from file", buf + STORE_LONG_HEAD);
    if (!v) return nullptr;
    record_address a = q_addr(ref);
    a.line = 0;
    q_set_addr(v, a);
    cache_add('r', v);
    return v;
}

} // namespace

// Answers from the cache if it can; otherwise reads the record and hands it to one of the three
// loaders by its kind. Null, in-memory and short values have nothing to load and give null.
quax* store_load_value(quax* ref) {
    if (!ref || q_is_null(ref) || store_file_number(ref) == 0 || store_trimming) return nullptr;
    if (ref->size <= 8 || store_record_number(ref) == 0 || !store_buffer()) return nullptr;
    // The loaders work on this copy, so the caller's reference is changed just in the one case
    // where it turns out to be bad.
    quax key = *ref;
    if (q_is_record(&key)) key.size = QS_RECORD;
    if (quax* hit = cached(key)) return hit;
    // Stays in force until the loader returns, because a text may need more pages from the same
    // file.
    store_file_switch in(store_file_number(ref));
    record_address a = q_addr(ref);
    // The line number selects within a text and is no part of where the record lies, so it is
    // dropped for the read.
    a.line = 0;
    if (!store_read_record(static_cast<uint16_t>(STORE_BUFFER), &a)) return nullptr;
    const uint8_t* buf = store_buffer();
    record_header head;
    std::memcpy(&head, buf, sizeof head);
    if (head.mark != STORE_MARK || (head.kind & 0x1F) != (ref->kind & 0x1F)) return bad_reference(ref, buf);
    if ((head.kind & QK_RECORD) && (head.page_kind & 0x01)) return load_text_line(&key, head);
    if (head.kind & QK_RECORD) return load_structure(&key, head);
    return load_long_value(&key, head);
}

void store_check_entry_value(quax* s, quax* x) {
    if (!x) return;
    if (x->kind == 0 || x->size == 0) {
        std::memset(x, 0, sizeof *x);
        return;
    }
    if (x->size <= 8) return; // numbers and short texts are kept whatever their bytes
    // A reference: one to record 0 is a deleted record; a stored value never points into memory.
    if (store_record_number(x) == 0 || (x->kind & QK_INDIRECT)) {
        std::memset(x, 0, sizeof *x);
        return;
    }
    x->kind &= static_cast<uint8_t>(~(QK_ALLOCATED | QK_PERMANENT));
    // The file number saved inside the reference is replaced, so the reference follows the
    // structure to whatever number its file has now.
    store_set_file_number(x, store_file_number(s));
}

void store_prepare_entry(quax* s, word_entry* e) {
    // Comes before both the swap file return and the checks: a self reference has to be restored
    // in every file, and before the checks can judge its stored form.
    if (e->flags & WE_SELF) store_restore_self(&e->value, s);
    if (store_file_number(s) == 1) return;
    store_check_entry_value(s, &e->value);
    store_check_entry_value(s, &e->name);
}

quax* store_extend_text(int32_t line_count, quax* line, quax* top) {
    const uint32_t k = line ? store_line_number(line) : 0;
    if (!line || k > static_cast<uint32_t>(line_count) + 100) {
        char number[12];
        std::snprintf(number, sizeof number, "%u", k);
        err_raise(408, "Cannot read line", number, "of text");
        return nullptr;
    }
    // A line inside the text leaves nothing to append, so the answer is null even if that line
    // exists.
    if (k <= static_cast<uint32_t>(line_count) || !top) return nullptr;
    quax* last = text_get_last(top);
    for (int32_t n = line_count; n < static_cast<int32_t>(k) && last; n++) last = text_append_line("", last);
    return text_get_line(static_cast<uint16_t>(k), top);
}

// --- Copying -------------------------------------------------------------------------------------

namespace {

// The copies being made, so that structures that refer to each other are copied once each.
std::vector<std::pair<record_address, quax*>> copies_in_progress;

quax* copy_structure(int16_t file, quax* h);

// An array in the large form has its blocks copied too, each indexed under the copy.
void copy_array_blocks(int16_t file, quax* h, quax* c) {
    // Blocks carry their owner's record number in line_count, so the test for 0 keeps a block from
    // being taken for an array. A copy without a record number could not be indexed either.
    if ((h->kind & (QK_RECORD | QK_SUB)) != (QK_RECORD | QK_SUB) || line_of(h)->count < ARR_LARGE ||
        line_of(h)->line_count != 0 || line_in_memory(c))
        return;
    const record_address from = q_addr(h);
    std::vector<std::pair<int32_t, int32_t>> blocks;
    {
        store_file_switch in(from.file);
        blocks = store_array_blocks(from.block);
    }
    const int32_t copy = store_record_number(c);
    for (auto [b, record] : blocks) {
        quax ref{};
        quaxcpy(&ref, h);
        q_set_addr(&ref, record_address{record, 0, from.file});
        quax* block = line_value(&ref);
        // File 0 keeps the block's copy in memory, so that its owner can be set before it is
        // written; line_count belongs to the stored head.
        quax* bc = block ? copy_structure(0, block) : nullptr;
        if (!bc) continue;
        line_of(bc)->line_count = copy;
        store_file_switch in(file);
        store_save_at_level(file, bc);
        // A block is entered in the index once saving has given it a record number.
        if (!line_in_memory(bc)) store_array_block_entry(true, copy, b, store_record_number(bc));
    }
    arr_reset_cache();
}

// Copies the record and its entries in memory first; for a real file it then writes the copy as a
// nested store. The copied entries still refer to the old values until then.
quax* copy_structure(int16_t file, quax* h) {
    line_record* r = line_of(h);
    const record_address from = q_addr(h);
    const bool stored = !line_in_memory(h);
    // A structure held only in memory has no record address to compare, so it is neither looked up
    // nor registered here.
    if (stored)
        for (auto& [a, c] : copies_in_progress)
            if (std::memcmp(&a, &from, sizeof a) == 0) return c;
    quax* c = store_new_record(r->count, r->flags, "Qarr From File", line_text(r), nullptr);
    if (!c) return nullptr;
    line_record* cr = line_of(c);
    if (r->count && r->entries) std::memcpy(line_entries(cr), line_entries(r), r->count * sizeof(word_entry));
    cr->count = r->count;
    cr->first_operand = r->first_operand;
    cr->flags |= LR_CHANGED;
    c->kind = static_cast<uint8_t>((c->kind | (h->kind & QK_SUB)) & ~QK_STORED);
    if (file != 0) {
        store_file_switch in(file);
        // Registered before writing, since writing can lead back here. If A refers to B and B to
        // A, copying B meets A in the list and gets the copy of A already begun.
        if (stored) copies_in_progress.emplace_back(from, c);
        // The old setting is put back rather than cleared, because this copy may itself run inside
        // another nested store.
        const bool was = store_nested;
        store_nested = true;
        store_write_structure(true, c);
        store_nested = was;
        if (stored) copies_in_progress.pop_back();
        if (stored) copy_array_blocks(file, h, c);
    }
    return c;
}

// Copies the whole text even when one line is asked for, then returns the line of the copy at the
// same position.
quax* copy_text(int16_t file, quax* line) {
    quax* top = text_get_top(line);
    if (!top) return nullptr;
    const uint16_t k = store_line_number(line_in_memory(line) ? top : line);
    quax* first = nullptr;
    quax* last = nullptr;
    for (quax* at = top; at; at = text_get_next(at)) {
        const char* s = line_text(line_of(at));
        if (!first) {
            first = store_new_record(0, LR_TEXT_LINE | (line_of(top)->flags & LR_PAGE_COPY), "Qarr From File",
                                     s, nullptr);
            last = first;
        } else {
            // A line without characters is still appended, so that line numbers in the copy match
            // those of the source.
            last = text_append_line(s ? s : "", last);
        }
        if (!last) return nullptr;
    }
    if (!first) return nullptr;
    if (file != 0) {
        store_file_switch in(file);
        store_save_value(first);
    }
    // The line the copied value named, counted through the copy.
    uint16_t n = 0;
    // A stored line knows its number. One held in memory is counted from the top, so the third
    // line gives 2.
    if (!line_in_memory(line)) n = k;
    else
        for (quax* at = top; at && at != line; at = text_get_next(at)) n++;
    quax* result = text_get_line(n, first);
    return result ? result : first;
}

} // namespace

quax* store_copy_to_file(int16_t file, quax* v) {
    if (!v || q_is_null(v) || v->size <= 8) return v;
    quax* h = q_is_record(v) ? line_value(v) : val_resolve(v);
    if (!h) return nullptr;
    // A value not yet stored needs no second copy: it is saved into the file itself and returned.
    if (file != 0 && (h->kind & QK_INDIRECT)) {
        store_file_switch in(file);
        store_save_value(h);
        return h;
    }
    if (!q_is_record(h)) {
        if (!q_is_text(h)) {
            err_raise(402, "Bad flag in newcopy");
            return nullptr;
        }
        // The copy starts as an in-memory value with the identity bits of the source; for file 0
        // it stays that way.
        quax* c = val_alloc(h->size, static_cast<uint8_t>((h->kind & QK_IDENTITY) | QK_INDIRECT), "Qarr From File",
                            q_payload(h));
        if (!c || file == 0) return c;
        store_file_switch in(file);
        store_write_long_value(c);
        return c;
    }
    line_record* r = line_of(h);
    if (r->flags & LR_TEXT_LINE) return copy_text(file, h);
    return copy_structure(file, h);
}

quax* store_fetch_at_level(int16_t file, quax* out, quax* v) {
    if (v && !q_is_null(v) && v->size > 8 && store_file_number(v) != file) {
        quax* r = val_resolve(v);
        // Resolving may yield a value that already belongs to the file, and then no copy is made.
        if (r && r->size > 8 && (store_file_number(r) != file || (r->kind & QK_INDIRECT)))
            r = store_copy_to_file(file, r);
        // When resolving or copying fails, v stays the original reference, and that is what the
        // caller and out receive.
        if (r) v = r;
    }
    if (out && v && out != v) quaxcpy(out, v);
    return v;
}
