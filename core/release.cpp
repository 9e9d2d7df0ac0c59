// Releasing and deleting values, storing at a file level, and line edits of stored texts (see
// release.h).
#include "core/release.h"
#include <string>
#include <strings.h>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/flush_seams.h"
#include "core/index.h"
#include "core/line.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/store_seams.h"
#include "lang/array.h"
#include "lang/element.h"
#include "lang/text.h"

bool store_trimming = false;

// --- Freeing -------------------------------------------------------------------------------------

void store_free_record_memory(quax* rec) {
    if (!rec || !q_is_record(rec) || rec->size != QS_RECORD) return;
    line_record* r = line_of(rec);
    mem_far_free(far_ptr(r->text), "QQD");
    mem_far_free(far_ptr(r->entries), "QQD");
    r->text = r->entries = r->next = FAR_NULL;
    r->count = r->capacity = 0;
    std::memset(rec->data, 0, 8);
}

// An array in the large form keeps its elements outside 0 to 15 in blocks of its file: they go
// with it, each with its members and its index entry.
static void delete_array_blocks(quax* h) {
    if ((h->kind & (QK_RECORD | QK_SUB)) != (QK_RECORD | QK_SUB) || line_in_memory(h)) return;
    if (line_of(h)->count < ARR_LARGE || line_of(h)->line_count != 0) return;
    const record_address at = q_addr(h);
    if (at.file == 0 || at.block == 0) return;
    store_file_switch in(at.file);
    for (auto [b, record] : store_array_blocks(at.block)) {
        quax ref{};
        quaxcpy(&ref, h);
        q_set_addr(&ref, record_address{record, 0, at.file});
        quax* block = line_value(&ref);
        store_free_value(block ? block : &ref);
        store_array_block_entry(false, at.block, b, record);
    }
    arr_reset_cache();
}

void store_free_value(quax* v) {
    if (!v || q_is_null(v)) return;
    v->kind &= static_cast<uint8_t>(~QK_PERMANENT);
    if (v->size <= 8) return;
    quax* h = store_resident(v);
    if (h && q_is_record(h) && h->size == QS_RECORD) {
        line_record* r = line_of(h);
        r->flags &= static_cast<uint16_t>(~LR_CHANGED);
        if (!(r->flags & LR_TEXT_LINE)) store_delete_members(h);
        delete_array_blocks(h);
        r = line_of(h);
        mem_far_free(far_ptr(r->text), "QQD");
        mem_far_free(far_ptr(r->entries), "QQD");
        r = line_of(h);
        r->text = r->entries = FAR_NULL;
        r->count = r->capacity = 0;
    }
    if (!(v->kind & QK_INDIRECT)) {
        // A long value is shared by every structure of its file that holds an equal value, so
        // its record stays; only records are deleted with their value.
        if (q_is_record(v) && store_file_number(v) != 0) {
            record_address a = q_addr(v);
            rec_delete(&a);
        }
        // A record's resident copy becomes a dead record, whose slot the cache takes back. A long
        // value's copy stays as it is: other references share it, and the string cache may too.
        if (h && h != v && q_is_record(h)) std::memset(h->data, 0, 8);
        if (q_is_heap(v) && q_is_record(v)) std::memset(v->data, 0, 8);
        else if (!q_is_heap(v)) std::memset(v->data, 0, 4);
    } else if (h && q_is_record(h)) {
        if (h != v) std::memset(v->data, 0, 4);
        val_free_heap(h);
    }
}

int store_delete_value(quax* v) {
    if (!v || q_is_null(v) || !store_buffer()) return 0;
    if (store_find_reference_anywhere(nullptr, v) || store_find_window_reference(0, v)) return 1;
    if (q_is_record(v)) {
        quax* h = line_value(v);
        if (h) {
            if (!line_in_memory(h)) rule_update_object_keys('d', h);
            if (line_of(h)->flags & LR_TEXT_LINE) {
                store_delete_text(text_get_top(h));
                return 0;
            }
            store_free_value(h);
            return 0;
        }
    }
    store_free_value(v);
    return 0;
}

void store_delete_members(quax* s) {
    quax* h = store_resident(s);
    if (!h || !q_is_record(h)) return;
    line_record* r = line_of(h);
    const int from = (r->flags & LR_FRAME) ? r->first_operand : 1;
    for (int i = from; i < line_of(h)->count; i++) {
        word_entry* e = line_entries(line_of(h));
        if (!e) return;
        quax* x = &e[i].value;
        if (!q_is_record(x) || !(x->kind & (QK_INDIRECT | QK_STORED)) || (x->kind & QK_PERMANENT)) continue;
        quax* m = line_value(x);
        if (!m || m == h) continue;
        std::memset(x->data, 0, 4);
        if (!store_find_reference(nullptr, m, h)) store_delete_value(m);
    }
}

void store_delete_text(quax* line) {
    if (!line || q_is_null(line)) return;
    quax* top = text_get_top(line);
    if (!top) return;
    run_remove_break_points(top);
    line_record* t = line_of(top);
    const bool stored = !line_in_memory(top);
    const int32_t page0 = store_record_number(top);
    const int16_t file = store_file_number(top);
    const int32_t last = t->line_count;
    if (!stored) {
        for (quax* at = line_next(t); at;) {
            quax* next = line_next(line_of(at));
            val_free_heap(at);
            at = next;
        }
        val_free_heap(top);
        return;
    }
    store_free_cached_lines(1, last, top);
    store_file_switch in(file);
    for (uint32_t n = 1;; n++) {
        const int32_t record = store_page_record(page0, n);
        if (record == 0) break;
        store_page_entry(false, page0, n, record);
        record_address a{record, 0, file};
        rec_delete(&a);
    }
    record_address a{page0, 0, file};
    rec_delete(&a);
    store_free_record_memory(top);
}

void store_free_cached_lines(int32_t first, int32_t last, quax* v) {
    quax* h = store_resident(v);
    if (!h || line_in_memory(h)) return;
    quax key{};
    quaxcpy(&key, h);
    key.size = QS_RECORD;
    for (int32_t n = first < 0 ? 0 : first; n <= last && n <= 0xFFFF; n++) {
        store_set_line_number(&key, static_cast<uint16_t>(n));
        if (auto* line = static_cast<quax*>(cache_find('r', 0, &key))) {
            if (n == 0) continue; // the top stays: every line of the text points to it
            store_free_record_memory(line);
        }
    }
    // The line before the first one freed ends the chain in memory; from line 0 on that is the
    // top, which stays.
    if (first <= 0) {
        line_of(h)->next = FAR_NULL;
        return;
    }
    store_set_line_number(&key, static_cast<uint16_t>(first - 1));
    if (auto* before = static_cast<quax*>(cache_find('r', 0, &key))) line_of(before)->next = FAR_NULL;
}

// --- Trimming and moving texts -------------------------------------------------------------------

quax* store_trim_text(quax* line) {
    quax* h = line_value(line);
    if (!h || !(line_of(h)->flags & LR_TEXT_LINE)) return line;
    quax* top = text_get_top(h);
    line_record* t = line_get(top);
    if (!t || state_has(lines_editing) || t->line_count == 0) return top;
    const uint16_t floor = store_line_number(h) && !line_in_memory(h) ? store_line_number(h) : text_line_number(h);
    store_trimming = true;
    for (;;) {
        quax* p = text_get_last(top);
        line_record* r = line_get(p);
        if (!r || p == top || (r->flags & LR_TOP) || text_line_number(p) <= floor) break;
        const char* s = line_text(r);
        if ((s && *s) || (line_in_memory(p) && store_find_reference_anywhere(nullptr, p))) break;
        quax* before = text_get_prev(p);
        t->line_count -= 1;
        t->flags |= LR_CHANGED | LR_PAGES_CHANGED;
        if (line_record* b = line_get(before)) b->next = FAR_NULL;
        if (line_in_memory(p)) val_free_heap(p);
        else store_free_record_memory(p);
    }
    store_trimming = false;
    if (line_record* last = line_get(text_get_last(top))) last->next = FAR_NULL;
    return top;
}

int store_move_text(quax* source, quax* target) {
    quax* s = text_get_top(source);
    quax* t = text_get_top(target);
    line_record* sr = line_get(s);
    line_record* tr = line_get(t);
    if (!sr || !tr || !(sr->flags & LR_TEXT_LINE) || !(tr->flags & LR_TEXT_LINE) || s == t) return 0;
    // The memory check at each step may flush memory, which frees the loaded lines of both texts:
    // they are held through it, and the lines of the step are found again by their number.
    const int hold_source = run_hold_line(s);
    const int hold_target = run_hold_line(t);
    quax* from = s;
    quax* to = t;
    quax* last = t;
    for (uint16_t n = 0; from; n++) {
        const char* text = line_text(line_of(from));
        std::string copy = text ? text : "";
        if (to) {
            text_set_line(copy.c_str(), to);
            last = to;
            to = text_get_next(to);
        } else {
            quax* fresh = store_new_record(0, LR_TEXT_LINE, "Moved Text", nullptr, last);
            if (!fresh) break;
            text_set_line(copy.c_str(), fresh);
            last = fresh;
        }
        run_remove_break_points(from);
        qfarheapcheck(0);
        if (state_has(memory_flushed)) {
            s = run_held_line(hold_source);
            t = run_held_line(hold_target);
            from = s ? text_get_line(n, s) : nullptr;
            last = t ? text_get_line(n, t) : nullptr;
            to = last ? text_get_next(last) : nullptr;
            if (!from || !last) break;
        }
        from = text_get_next(from);
    }
    s = run_held_line(hold_source);
    t = run_held_line(hold_target);
    run_release_line(hold_source);
    if (!s || !t) return 0;
    // Target lines past the source's end are emptied, so the trim on storing drops them.
    for (; to; to = text_get_next(to)) text_set_line("", to);
    inp_replay_inserts(t);
    store_delete_value(s);
    store_save_value(t);
    return 1;
}

int store_values_equal(quax* a, quax* b) {
    if (a && b && a->size > 8 && a->size == b->size && q_is_text(a) && q_is_text(b) && !q_is_record(a) &&
        !q_is_record(b) && store_file_number(a) != store_file_number(b)) {
        quax* ra = val_resolve(a);
        quax* rb = val_resolve(b);
        const char* ta = ra ? val_get_text(ra) : nullptr;
        const char* tb = rb ? val_get_text(rb) : nullptr;
        if (ta && tb) return strcasecmp(ta, tb) == 0;
    }
    return val_equal(a, b);
}

// --- Storing at a file level ---------------------------------------------------------------------

void store_save_at_level(int16_t file, quax* v) {
    if (!v || !(v->kind & QK_INDIRECT)) return;
    store_file_switch in(file);
    if (rec_job_file() == 0) return; // no such file yet: the value stays in memory
    quax whole = *v;
    if (q_is_record(&whole) && whole.size > QS_RECORD) whole.size = QS_RECORD;
    quax* r = q_is_heap(v) ? v : val_resolve(&whole);
    if (!r) return;
    const bool to_swap = file == 1 && !state_has(storing_frames);
    if (to_swap) state_set(storing_frames);
    line_record* l = q_is_record(r) ? line_get(r) : nullptr;
    store_save_value(l && (l->flags & LR_TEXT_LINE) ? text_get_top(r) : r);
    if (to_swap) state_clear(storing_frames);
    if (r != v && !q_is_heap(v)) {
        const uint8_t size = v->size;
        quaxcpy(v, r);
        if (q_is_record(v)) v->size = size;
    }
}

void store_save_in_swap(quax* v) {
    if (v && v->kind) store_save_at_level(1, v);
}

bool store_replace_reference(quax* v, int32_t old_record, int32_t new_record) {
    if (!v || v->size <= 8 || q_is_record(v) || (v->kind & QK_INDIRECT)) return false;
    if (store_record_number(v) != old_record) return false;
    store_set_record_number(v, new_record);
    return true;
}

// --- Line edits of stored texts ------------------------------------------------------------------

namespace {

struct page {
    int32_t record = 0;
    record_header head{};
    std::string text; // the lines, each with its CR LF
};

bool read_page(int32_t page0, uint32_t n, int16_t file, page* out) {
    out->record = store_page_record(page0, n);
    record_address a{out->record, 0, file};
    if (out->record == 0 || !store_read_record(static_cast<uint16_t>(STORE_BUFFER), &a)) return false;
    const uint8_t* buf = store_buffer();
    std::memcpy(&out->head, buf, sizeof out->head);
    if (out->head.mark != STORE_MARK || out->head.length < STORE_HEAD || out->head.length > STORE_BUFFER) {
        err_raise(405, "Bad record");
        return false;
    }
    const char* s = reinterpret_cast<const char*>(buf + STORE_HEAD);
    out->text.assign(s, strnlen(s, out->head.length - STORE_HEAD));
    return true;
}

uint32_t lines_in(const std::string& text) { return store_count_page_lines(text.c_str()); }

// Writes a page back (a new record, with its index entry, when it has none).
void write_page(page* p, uint32_t n, int32_t page0, int16_t file, bool last) {
    uint8_t* buf = store_buffer();
    const uint32_t length = STORE_HEAD + static_cast<uint32_t>(p->text.size());
    if (length + 1 > STORE_BUFFER) {
        err_raise(334, "Cannot exceed", "6144", "bytes in a line of a stored text");
        return;
    }
    p->head.one = 1;
    p->head.mark = STORE_MARK;
    p->head.length = static_cast<uint16_t>(last ? length + 1 : length);
    p->head.lines = static_cast<uint16_t>(lines_in(p->text));
    p->head.page = n;
    if (n != 0) p->head.extra = page0;
    std::memcpy(buf, &p->head, sizeof p->head);
    std::memcpy(buf + STORE_HEAD, p->text.data(), p->text.size());
    buf[length] = 0;
    const bool fresh = p->record == 0;
    record_address a{p->record, 0, file};
    rec_write(p->head.length, false, &a, buf);
    p->record = a.block;
    if (fresh && n != 0 && a.block) store_page_entry(true, page0, n, a.block);
}

// Renumbers the pages from `from` on by `by` (+1 or -1), working away from the gap.
void renumber_pages(int32_t page0, uint32_t from, int by, int16_t file) {
    std::vector<int32_t> records;
    for (uint32_t n = from;; n++) {
        const int32_t r = store_page_record(page0, n);
        if (!r) break;
        records.push_back(r);
    }
    const auto count = static_cast<uint32_t>(records.size());
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t k = by > 0 ? count - 1 - i : i;
        const uint32_t n = from + k;
        record_address a{records[k], 0, file};
        store_update_page_header(n + by, 0, &a, page0);
        store_page_entry(false, page0, n, records[k]);
        store_page_entry(true, page0, n + by, records[k]);
    }
}

bool is_last_page(int32_t page0, uint32_t n) { return store_page_record(page0, n + 1) == 0; }

void insert_in_pages(int32_t page0, int16_t file, uint32_t k, int16_t n, page p, uint32_t pn, uint32_t start) {
    if (STORE_HEAD + p.text.size() + 2u * n + 1 > STORE_PAGE_MAX) {
        // The page is divided at its middle line; the lines from there on make a new page after it.
        const uint32_t mid = lines_in(p.text) / 2;
        const uint32_t cut = store_page_line_offset(p.text.c_str(), mid);
        if (mid > 0) {
            page second;
            second.head = p.head;
            second.text = p.text.substr(cut);
            p.text.resize(cut);
            const bool last = is_last_page(page0, pn);
            renumber_pages(page0, pn + 1, +1, file);
            write_page(&second, pn + 1, page0, file, last);
            write_page(&p, pn, page0, file, false);
            if (k >= start + mid) {
                start += mid;
                pn += 1;
                p = second;
            }
        }
    }
    const uint32_t at = store_page_line_offset(p.text.c_str(), k - start);
    std::string blank;
    for (int16_t i = 0; i < n; i++) blank += "\r\n";
    p.text.insert(at, blank);
    write_page(&p, pn, page0, file, is_last_page(page0, pn));
}

// Deletes up to `n` lines from line k on; gives how many were deleted.
int32_t delete_in_pages(int32_t page0, int16_t file, uint32_t k, int32_t n, page p, uint32_t pn, uint32_t start) {
    int32_t done = 0;
    while (done < n) {
        const uint32_t have = lines_in(p.text);
        const uint32_t from = k - start;
        const uint32_t take = std::min<uint32_t>(have - from, static_cast<uint32_t>(n - done));
        const uint32_t a = store_page_line_offset(p.text.c_str(), from);
        const uint32_t b = store_page_line_offset(p.text.c_str(), from + take);
        p.text.erase(a, b - a);
        done += static_cast<int32_t>(take);
        if (p.text.empty() && pn != 0) {
            // A page left without lines goes, and the pages after it move down.
            store_page_entry(false, page0, pn, p.record);
            record_address r{p.record, 0, file};
            rec_delete(&r);
            renumber_pages(page0, pn + 1, -1, file);
            if (pn > 0 && is_last_page(page0, pn - 1) && pn >= 1) {
                page before;
                if (read_page(page0, pn - 1, file, &before)) write_page(&before, pn - 1, page0, file, true);
            }
        } else {
            write_page(&p, pn, page0, file, is_last_page(page0, pn));
            start += lines_in(p.text);
            pn++;
        }
        if (done >= n || !read_page(page0, pn, file, &p)) break;
        k = start;
    }
    return done;
}

// Page 0 must hold a line while the text has any: the first page after it moves in.
void refill_page0(int32_t page0, int16_t file) {
    page p0, p1;
    if (!read_page(page0, 0, file, &p0) || !p0.text.empty()) return;
    if (read_page(page0, 1, file, &p1)) {
        p0.text = p1.text;
        store_page_entry(false, page0, 1, p1.record);
        record_address r{p1.record, 0, file};
        rec_delete(&r);
        renumber_pages(page0, 2, -1, file);
    } else {
        p0.text = "\r\n"; // a text keeps one line
    }
    write_page(&p0, 0, page0, file, is_last_page(page0, 0));
}

} // namespace

namespace {

// The top line of the stored text a reference names, found without loading the line itself (a
// line past the end would be appended on loading); null for anything else.
quax* stored_top_of(const quax* line) {
    if (!line || !q_is_record(line) || q_is_heap(line) || line_in_memory(line)) return nullptr;
    quax ref{};
    quaxcpy(&ref, line);
    ref.size = QS_RECORD;
    store_set_line_number(&ref, 0);
    quax* top = line_value(&ref);
    return top && (line_of(top)->flags & LR_TEXT_LINE) ? top : nullptr;
}

// A stored line named past the end of its text: a deletion there has nothing to remove.
bool past_the_end(const quax* line) {
    quax* top = stored_top_of(line);
    return top && store_line_number(line) > static_cast<uint32_t>(line_of(top)->line_count);
}

} // namespace

void store_edit_stored_lines(int16_t n, quax* line) {
    if (n < 0 && past_the_end(line)) return;
    quax* h = line_value(line);
    if (n == 0 || !h || !(line_of(h)->flags & LR_TEXT_LINE)) return;
    quax* top = text_get_top(h);
    if (!top) return;
    const uint32_t k0 = text_line_number(h);
    store_file_switch outer(store_file_number(top));
    const bool editing = state_has(lines_editing);
    state_set(lines_editing);
    store_save_value(top);
    const int32_t page0 = store_record_number(top);
    const int16_t file = store_file_number(top);
    // From here on the line is named by its place in the stored text.
    if (!q_is_heap(line)) {
        quaxcpy(line, top);
        store_set_line_number(line, static_cast<uint16_t>(k0));
    }
    store_file_switch in(file);
    line_record* t = line_of(top);
    const uint32_t k = std::min<uint32_t>(k0, static_cast<uint32_t>(t->line_count));
    store_free_cached_lines(static_cast<int32_t>(k), t->line_count, top);
    // Step to the page holding line k.
    page p;
    uint32_t pn = 0, start = 0;
    bool found = false;
    while (read_page(page0, pn, file, &p)) {
        const uint32_t have = lines_in(p.text);
        if (k < start + have) {
            found = true;
            break;
        }
        start += have;
        pn++;
    }
    if (found && !line_in_memory(top)) {
        int32_t change = 0;
        if (n > 0) {
            insert_in_pages(page0, file, k, n, p, pn, start);
            change = n;
        } else {
            const int32_t most = t->line_count + 1 - static_cast<int32_t>(k);
            change = -delete_in_pages(page0, file, k, std::min<int32_t>(-n, most), p, pn, start);
            refill_page0(page0, file);
        }
        t->line_count = std::max<int32_t>(0, t->line_count + change);
        page p0;
        if (read_page(page0, 0, file, &p0)) {
            p0.head.extra = t->line_count;
            write_page(&p0, 0, page0, file, is_last_page(page0, 0));
            // Line 0 is the top itself, which stays resident: it takes its text from page 0.
            if (k == 0) {
                std::string first = p0.text.substr(0, p0.text.find('\r'));
                text_set_line(first.c_str(), top);
                t->flags &= static_cast<uint16_t>(~(LR_CHANGED | LR_PAGES_CHANGED));
            }
        }
    }
    if (!editing) state_clear(lines_editing);
}

quax* store_insert_lines(int16_t count, quax* line) {
    quax* target = line_value(line);
    if (!target) return nullptr;
    quax local{};
    quaxcpy(&local, target);
    while (count > 50) {
        store_edit_stored_lines(50, &local);
        qfarheapcheck(0);
        count = static_cast<int16_t>(count - 50);
    }
    while (count < -50) {
        store_edit_stored_lines(-50, &local);
        qfarheapcheck(0);
        count = static_cast<int16_t>(count + 50);
    }
    store_edit_stored_lines(count, &local);
    // Lines deleted to the end of the text: the line handed back is the new last line.
    if (quax* top = stored_top_of(&local); top && past_the_end(&local))
        store_set_line_number(&local, static_cast<uint16_t>(line_of(top)->line_count));
    return val_resolve(&local);
}
