// The store: writing long values, structures and texts into record files (see store.h).
#include "core/store.h"
#include <string>
#include <vector>
#include "core/blocklink.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/index.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/recformat.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "core/util.h"
#include "lang/text.h"

extern quax* global_structure;

int16_t store_temporary_counter = 0;
bool store_nested = false;
bool store_detaching = false;

// --- Shared helpers ------------------------------------------------------------------------------

store_file_switch::store_file_switch(int16_t file) : saved(rec_job_file()), switched(file != 0) {
    if (switched) rec_set_job_file(file);
}
store_file_switch::~store_file_switch() {
    if (switched) rec_set_job_file(saved);
}

// The record files make their buffers at start-up; a store used before that makes them here.
uint8_t* store_buffer() {
    if (!rec_record_buffer || !rec_block_buffer) rec_alloc_buffers();
    return rec_record_buffer;
}

quax* store_resident(quax* v) {
    if (!v || q_is_null(v)) return nullptr;
    if (q_is_heap(v)) return v;
    if (v->kind & QK_INDIRECT) {
        quax* t = val_resolve(v);
        return t && q_is_heap(t) ? t : nullptr;
    }
    if (v->size <= 8) return nullptr;
    quax key = *v;
    if (q_is_record(&key) && key.size > QS_RECORD) key.size = QS_RECORD;
    return static_cast<quax*>(cache_find('r', 0, &key));
}

static bool storing_to_swap() { return state_has(storing_frames); }

// A value that becomes stored: it loses the in-memory mark; written to the swap file while frames
// are being stored it carries the stored-copy mark.
static void mark_stored(quax* v) {
    v->kind &= static_cast<uint8_t>(~QK_INDIRECT);
    if (storing_to_swap()) v->kind |= QK_STORED;
}

static record_address address_of(const quax* v) { return q_addr(v); }

// A value whose record could not be written stays held only in memory.
static void keep_in_memory(quax* v) {
    v->kind = static_cast<uint8_t>((v->kind | QK_INDIRECT) & ~QK_STORED);
    q_set_addr(v, record_address{0, 0, 0});
    q_set_far(v, far_of(v));
}

// --- Reading -------------------------------------------------------------------------------------

bool store_read_record(uint16_t length, record_address* address) {
    uint8_t* buf = store_buffer();
    if (!buf) return false;
    if (length > STORE_BUFFER) length = STORE_BUFFER;
    std::memset(buf, 0, length == STORE_BUFFER ? STORE_BUFFER : 4);
    rec_read(length, false, address, buf);
    static const uint8_t nothing[4] = {};
    if (std::memcmp(buf, nothing, 4) != 0) return true;
    // Nothing came back. A freed record is left for the caller to judge (its first block says
    // "####"); anything else is a read that failed.
    extent* e = rec_extent_of(address);
    if (!e) return false; // the record layer has said why
    const uint8_t* p = address->block > 0 ? rec_read_block(REC_BLOCK, e, address->block) : nullptr;
    if (p && std::memcmp(p + REC_BLOCK_HEAD, REC_FREE_MARK, 4) == 0) {
        std::memcpy(buf, REC_FREE_MARK, 4);
        return true;
    }
    err_raise(137, "Cannot Read in file", e->name);
    return false;
}

// --- Long values ---------------------------------------------------------------------------------

static uint8_t* long_data(quax* h) { return reinterpret_cast<uint8_t*>(q_payload(h)); }

void store_write_long_value(quax* v) {
    if (!store_buffer()) return;
    quax* h = store_resident(v);
    if (!h || h->size <= 8 || q_is_record(h)) return;
    h->kind &= static_cast<uint8_t>(~QK_INDIRECT);
    const auto hash = static_cast<int16_t>(util_hash_bytes(long_data(h), h->size));
    quax att{};
    val_set_int(hash, &att);
    quax* hash_word = val_word(std_hash);
    // The search for an equal value and the insertion of a new one run under one hold of the
    // file, so that two instances never store the same value twice.
    extent* held = rec_hold_lock();
    bool done = false;
    index_entry entry{};
    for (uint8_t mode = IDX_EXACT;; mode = IDX_NEXT) {
        if (!idx_search(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &entry, hash_word, &att, nullptr, nullptr,
                        nullptr, mode, 2))
            break;
        quax* stored = &entry.val;
        if (stored->size != h->size || (stored->kind & 0x1F) != (h->kind & 0x1F)) continue;
        record_address a = address_of(&entry.ptr);
        if (!store_read_record(static_cast<uint16_t>(h->size + STORE_LONG_HEAD), &a)) continue;
        const uint8_t* buf = store_buffer();
        if (buf[1] != STORE_MARK || std::memcmp(buf + STORE_LONG_HEAD, long_data(h), h->size) != 0) continue;
        q_set_addr(h, a);
        cache_add('r', h);
        done = true;
        break;
    }
    if (!done && state_has(parsing)) {
        h->kind |= QK_INDIRECT; // left in memory until parsing is over
        q_set_far(h, far_of(h));
        done = true;
    }
    if (!done) {
        uint8_t* buf = store_buffer();
        const uint16_t length = static_cast<uint16_t>(h->size + STORE_LONG_HEAD);
        buf[0] = 1;
        buf[1] = STORE_MARK;
        std::memcpy(buf + 2, &length, 2);
        buf[4] = h->kind & static_cast<uint8_t>(~(QK_INDIRECT | QK_ALLOCATED | QK_PERMANENT));
        buf[5] = h->size;
        buf[6] = buf[7] = 0;
        std::memcpy(buf + STORE_LONG_HEAD, long_data(h), h->size);
        record_address a{0, 0, 0};
        rec_write(length, false, &a, buf);
        if (a.block != 0) {
            q_set_addr(h, a);
            cache_add('r', h);
            quax key;
            quaxcpy(&key, h);
            index_entry fresh{};
            idx_insert(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &fresh, hash_word, &att, nullptr, &key, &key);
        } else {
            keep_in_memory(h); // not written: the value stays what it was
        }
    }
    if (held) rec_release_lock(held);
    if (v != h && !q_is_heap(v)) quaxcpy(v, h);
}

// --- Temporary numbers ---------------------------------------------------------------------------

void store_number_temporary(quax* v) {
    quax* h = store_resident(v);
    if (!h || !(h->kind & QK_INDIRECT)) return;
    store_temporary_counter++;
    h->kind &= static_cast<uint8_t>(~QK_INDIRECT);
    q_set_addr(h, record_address{store_temporary_counter, 0, 0});
    cache_add('r', h);
}

void store_reset_resident() { store_temporary_counter = 0; }

// --- Preparing entries ---------------------------------------------------------------------------

// True when x names one of the members of the structure s (a frame's operand naming one of its
// locals). Resolving x itself would give the member's value, not the structure.
static bool names_member_of(const quax* x, quax* s) {
    if (!q_is_record(x) || x->size <= QS_RECORD) return false;
    quax whole = *x;
    whole.size = QS_RECORD;
    return store_resident(&whole) == s;
}

void store_prepare_value(int16_t file, quax* x, word_entry* entry, quax* s) {
    if (!x || x->kind == 0) return;
    if (x->kind & (QK_RECORD | QK_INDIRECT)) {
        if (entry && s && (val_equal(x, s) || store_resident(x) == s || names_member_of(x, s))) {
            // A reference to the structure itself: restored when the structure is loaded.
            std::memset(x->data, 0, 4);
            entry->flags |= WE_SELF;
            return;
        }
        quax* r = nullptr;
        if (x->size > QS_RECORD || (x->kind & QK_INDIRECT))
            r = val_resolve(x);
        else
            r = store_resident(x);
        if (r && (r->kind & QK_INDIRECT)) {
            const bool was = store_nested;
            store_nested = true;
            // A line of a text is stored with its whole text.
            line_record* l = q_is_record(r) ? line_get(r) : nullptr;
            store_save_value(l && (l->flags & LR_TEXT_LINE) ? text_get_top(r) : r);
            store_nested = was;
        }
        if (r) quaxcpy(x, r);
        if (file == 1 && r && (r->kind & QK_PERMANENT)) return;
    }
    const bool has_number_without_file = store_record_number(x) != 0 && store_file_number(x) == 0;
    if (file != 1 || store_detaching || has_number_without_file) store_fetch_at_level(file, x, x);
}

// --- Structures ----------------------------------------------------------------------------------

static uint32_t structure_length(const line_record* r) {
    const char* t = line_text(r);
    const uint32_t text = t && *t ? static_cast<uint32_t>(std::strlen(t)) : 1;
    return STORE_ENTRIES_AT + uint32_t{r->count} * sizeof(word_entry) + text;
}

// The record is written with its references to the structure itself cleared (the loader puts
// them back); the structure in memory keeps them.
static void restore_self_references(quax* h) {
    line_record* r = line_of(h);
    word_entry* e = line_entries(r);
    for (int i = 0; e && i < r->count; i++)
        if (e[i].flags & WE_SELF) store_restore_self(&e[i].value, h);
}

void store_restore_self(quax* x, quax* s) {
    // A reference to one of the structure's own members (a frame's operand naming one of its
    // locals) keeps its member number in the size byte.
    const uint8_t size = x->size;
    quaxcpy(x, s);
    if (size > QS_RECORD) x->size = size;
}

void store_write_structure(bool cache, quax* s) {
    quax* h = store_resident(s);
    if (!h || !q_is_record(h)) return;
    if (rec_job_file() == 0) {
        store_number_temporary(h);
        return;
    }
    line_record* r = line_of(h);
    if (structure_length(r) > STORE_BUFFER) {
        // The record is read back through the record buffer: what does not fit is never written.
        err_raise(334, "Cannot exceed", "6144", "bytes in a stored structure");
        return;
    }
    if (store_nested && (h->kind & QK_INDIRECT)) {
        // A placeholder first, so that references back to this structure find an address.
        q_set_addr(h, record_address{0, 0, 0});
        mark_stored(h);
        uint8_t zeros[10] = {};
        record_address a{0, 0, 0};
        rec_write(sizeof zeros, false, &a, zeros);
        if (a.block == 0) {
            keep_in_memory(h);
            return;
        }
        q_set_addr(h, a);
        cache_add('r', h);
    }
    r->flags &= static_cast<uint16_t>(~LR_CHANGED);
    word_entry* e = line_entries(r);
    if (e && r->count && !(r->flags & (LR_TEXT_LINE | LR_FRAME)) && !(h->kind & QK_SUB))
        std::memset(e[0].value.data, 0, 4); // the class link, rebuilt on loading
    const int16_t file = rec_job_file();
    for (int i = 0; e && i < r->count; i++) {
        e = line_entries(r); // a nested store never moves this array, but read it afresh
        if (e[i].value.kind) store_prepare_value(file, &e[i].value, &e[i], h);
        if (e[i].name.kind) store_prepare_value(file, &e[i].name, nullptr, h);
    }
    r = line_of(h);
    const uint32_t length = structure_length(r);
    if (length > STORE_BUFFER) {
        err_raise(334, "Cannot exceed", "6144", "bytes in a stored structure");
        return;
    }
    bool fresh = false;
    if (h->kind & QK_INDIRECT) {
        q_set_addr(h, record_address{0, 0, 0});
        mark_stored(h);
        fresh = true;
    } else {
        rule_update_object_keys('c', h);
    }
    uint8_t* buf = store_buffer();
    record_header head{};
    head.one = 1;
    head.mark = STORE_MARK;
    head.length = static_cast<uint16_t>(length);
    head.kind = h->kind & 0x3F;
    head.size = h->size;
    head.page_kind = PAGE_STRUCTURE;
    head.extra = r->line_count;
    std::memcpy(buf, &head, sizeof head);
    std::memcpy(buf + STORE_HEAD, r, LINE_STORED_HEAD);
    const uint32_t entries = uint32_t{r->count} * sizeof(word_entry);
    if (entries) std::memcpy(buf + STORE_ENTRIES_AT, line_entries(r), entries);
    const char* t = line_text(r);
    if (t && *t)
        std::memcpy(buf + STORE_ENTRIES_AT + entries, t, length - STORE_ENTRIES_AT - entries);
    else
        buf[STORE_ENTRIES_AT + entries] = 0;
    record_address a = address_of(h);
    a.line = 0;
    rec_write(static_cast<uint16_t>(length), false, &a, buf);
    if (a.block == 0) {
        // Nothing was written (the record layer has said why): the structure stays changed.
        if (fresh) keep_in_memory(h);
        line_of(h)->flags |= LR_CHANGED;
        restore_self_references(h);
        return;
    }
    q_set_addr(h, a);
    restore_self_references(h);
    if (fresh) {
        if (cache) cache_add('r', h);
        rule_update_object_keys('a', h);
    }
}

// --- Texts ---------------------------------------------------------------------------------------

uint16_t store_count_page_lines(const char* text) {
    uint16_t n = 0;
    for (const char* p = text; p && *p; p++)
        if (*p == '\r') n++;
    return n;
}

uint32_t store_page_line_offset(const char* text, uint32_t n) {
    uint32_t at = 0;
    for (uint32_t k = 0; k < n && text[at]; at++) {
        if (text[at] == '\r') {
            k++;
            if (text[at + 1] == '\n') at++;
        }
    }
    return at;
}

int32_t store_page_record(int32_t page0, uint32_t n) {
    if (n == 0) return page0;
    quax obj{}, att{};
    val_set_int(page0, &obj);
    val_set_int(static_cast<int32_t>(n), &att);
    index_entry e{};
    quax* p = idx_search(IDX_PAGE, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, nullptr, IDX_EXACT, 2);
    return p ? q_int(p) : 0;
}

void store_page_entry(bool insert, int32_t page0, uint32_t n, int32_t record) {
    quax obj{}, att{}, ptr{};
    val_set_int(page0, &obj);
    val_set_int(static_cast<int32_t>(n), &att);
    val_set_int(record, &ptr);
    index_entry e{};
    if (insert)
        idx_insert(IDX_PAGE, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, &ptr);
    else
        idx_delete(IDX_PAGE, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, &ptr);
}

int32_t store_array_block(int32_t array, int32_t b) {
    quax obj{}, att{};
    val_set_int(array, &obj);
    val_set_int(b, &att);
    index_entry e{};
    quax* p = idx_search(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, nullptr, IDX_EXACT, 2);
    return p ? q_int(p) : 0;
}

void store_array_block_entry(bool insert, int32_t array, int32_t b, int32_t record) {
    quax obj{}, att{}, ptr{};
    val_set_int(array, &obj);
    val_set_int(b, &att);
    val_set_int(record, &ptr);
    index_entry e{};
    if (insert)
        idx_insert(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, &ptr);
    else
        idx_delete(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, &ptr);
}

std::vector<std::pair<int32_t, int32_t>> store_array_blocks(int32_t array) {
    std::vector<std::pair<int32_t, int32_t>> out;
    quax obj{};
    val_set_int(array, &obj);
    index_entry e{};
    for (quax* p = idx_search(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &e, &obj, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 1);
         p; p = idx_search(IDX_ELEMENT, IDX_SYSTEM_PRIORITY, &e, &obj, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 1))
        out.emplace_back(q_int(&e.att), q_int(p));
    return out;
}

// The head of a stored page (false when it cannot be read).
static bool read_page_head(int32_t record, int16_t file, record_header* out) {
    record_address a{record, 0, file};
    if (record == 0 || !store_read_record(STORE_HEAD, &a)) return false;
    std::memcpy(out, store_buffer(), sizeof *out);
    return out->mark == STORE_MARK;
}

uint32_t store_page_of_line(quax* line) {
    quax* h = store_resident(line);
    if (!h || (h->kind & QK_INDIRECT)) return 0;
    const int32_t page0 = store_record_number(h);
    const int16_t file = store_file_number(h);
    store_file_switch in(file);
    const uint32_t k = store_line_number(h);
    uint32_t start = 0;
    for (uint32_t n = 0;; n++) {
        record_header head;
        if (!read_page_head(store_page_record(page0, n), file, &head)) return n;
        if (k < start + head.lines) return n;
        start += head.lines;
    }
}

void store_write_text_page(uint16_t page, uint16_t length, uint16_t record_flags, int32_t line_count,
                           uint8_t* buffer, quax* text) {
    quax* t = store_resident(text);
    if (!t) return;
    store_file_switch in(store_file_number(t));
    if (length == 0) length = static_cast<uint16_t>(STORE_HEAD + std::strlen(reinterpret_cast<char*>(buffer + STORE_HEAD)));
    buffer[length] = 0;
    record_header head{};
    head.one = 1;
    head.mark = STORE_MARK;
    head.length = length;
    head.kind = t->kind & 0x2F;
    head.size = t->size;
    head.page_kind = (record_flags & LR_PAGE_COPY) ? PAGE_TEXT_COPY : PAGE_TEXT;
    head.lines = store_count_page_lines(reinterpret_cast<char*>(buffer + STORE_HEAD));
    head.page = page;
    head.extra = page == 0 ? line_count : store_record_number(t);
    std::memcpy(buffer, &head, sizeof head);
    if (t->kind & QK_INDIRECT) {
        q_set_addr(t, record_address{0, 0, 0});
        mark_stored(t);
        buffer[4] = t->kind & 0x2F;
    }
    if (page == 0) {
        record_address a = address_of(t);
        a.line = 0;
        rec_write(length, false, &a, buffer);
        if (a.block == 0) {
            keep_in_memory(t);
            return;
        }
        store_set_record_number(t, a.block);
        store_set_file_number(t, a.file);
        return;
    }
    const int32_t page0 = store_record_number(t);
    const int32_t at = store_page_record(page0, page);
    record_address a{at, 0, store_file_number(t)};
    rec_write(length, false, &a, buffer);
    if (at == 0 && a.block != 0) store_page_entry(true, page0, page, a.block);
}

void store_update_page_header(uint32_t page, int32_t change, record_address* address, int32_t page0) {
    if (!store_read_record(static_cast<uint16_t>(STORE_BUFFER), address)) return;
    uint8_t* buf = store_buffer();
    record_header head;
    std::memcpy(&head, buf, sizeof head);
    if (head.mark != STORE_MARK || head.length < STORE_HEAD) return;
    head.page = page;
    if (page != 0) head.extra = page0;
    else head.extra += change;
    std::memcpy(buf, &head, sizeof head);
    rec_write(head.length, false, address, buf);
}

void store_read_next_page(quax* text, uint8_t* buffer) {
    if (!text || text->kind == 0) return;
    store_file_switch in(store_file_number(text));
    const uint16_t k = store_line_number(text);
    const int32_t record = store_page_record(store_record_number(text), k);
    record_address a{record, 0, store_file_number(text)};
    if (record == 0 || !store_read_record(static_cast<uint16_t>(STORE_BUFFER), &a)) {
        text->kind = 0;
        return;
    }
    record_header head;
    std::memcpy(&head, store_buffer(), sizeof head);
    const uint32_t end = head.length < STORE_BUFFER ? head.length : STORE_BUFFER - 1;
    if (buffer != store_buffer()) std::memcpy(buffer, store_buffer(), end);
    buffer[end] = 0;
    store_set_line_number(text, static_cast<uint16_t>(k + 1));
}

// The lines of a text as they stand, from its top: resident lines as they are, the others loaded.
static std::vector<quax*> text_lines(quax* top) {
    std::vector<quax*> lines;
    if (line_in_memory(top)) {
        for (quax* at = top; at && lines.size() <= 0xFFFF; at = line_next(line_of(at))) lines.push_back(at);
        return lines;
    }
    const int32_t last = line_of(top)->line_count;
    lines.push_back(top);
    for (int32_t n = 1; n <= last && n <= 0xFFFF; n++) {
        quax* l = text_get_line(static_cast<uint16_t>(n), top);
        if (!l) break;
        lines.push_back(l);
    }
    return lines;
}

// Cuts the lines into pages: a page ends before the line that would take it past 2048 bytes,
// at the first line that took it past 1024 when that is not its first line. A line too long for
// a page of the usual size has a page to itself. Gives the first line of each page, and a last
// entry of lines.size(); empty (error raised) when a line cannot be stored at all.
static std::vector<size_t> cut_pages(const std::vector<size_t>& lengths) {
    std::vector<size_t> starts;
    size_t s = 0;
    const size_t n = lengths.size();
    while (s < n) {
        if (STORE_HEAD + lengths[s] + 3 > STORE_BUFFER) {
            err_raise(334, "Cannot exceed", "6144", "bytes in a line of a stored text");
            return {};
        }
        starts.push_back(s);
        size_t offset = STORE_HEAD, e = s, remembered = 0;
        while (e < n) {
            const size_t need = offset + lengths[e] + 3;
            if (e > s && need > STORE_PAGE_MAX) break;
            if (e > s && !remembered && need > STORE_PAGE_HALF) remembered = e;
            offset += lengths[e] + 2;
            e++;
        }
        if (e < n && remembered) e = remembered;
        s = e;
    }
    starts.push_back(n);
    return starts;
}

quax* store_write_text(quax* line) {
    quax* h = store_resident(line);
    if (!h) return nullptr;
    quax* top = text_get_top(h);
    if (!top) return nullptr;
    line_record* t = line_of(top);
    std::vector<quax*> lines = text_lines(top);
    std::vector<size_t> lengths;
    lengths.reserve(lines.size());
    for (quax* l : lines) {
        const char* s = line_text(line_of(l));
        lengths.push_back(s ? std::strlen(s) : 0);
    }
    std::vector<size_t> starts = cut_pages(lengths);
    if (starts.empty()) return nullptr;
    const bool fresh = line_in_memory(top);
    const int32_t old_page0 = fresh ? 0 : store_record_number(top);
    t->line_count = static_cast<int32_t>(lines.size()) - 1;
    uint8_t* buf = store_buffer();
    const uint32_t pages = static_cast<uint32_t>(starts.size() - 1);
    for (uint32_t p = 0; p < pages; p++) {
        uint32_t at = STORE_HEAD;
        for (size_t i = starts[p]; i < starts[p + 1]; i++) {
            if (const char* s = line_text(line_of(lines[i]))) std::memcpy(buf + at, s, lengths[i]);
            at += static_cast<uint32_t>(lengths[i]);
            buf[at++] = '\r';
            buf[at++] = '\n';
            line_of(lines[i])->flags &= static_cast<uint16_t>(~(LR_CHANGED | LR_PAGES_CHANGED));
        }
        buf[at] = 0;
        const bool last = p + 1 == pages;
        store_write_text_page(static_cast<uint16_t>(p), static_cast<uint16_t>(last ? at + 1 : at),
                              t->flags, t->line_count, buf, top);
        if (line_in_memory(top)) return nullptr; // page 0 could not be written
    }
    // Pages beyond the new last one held lines that are gone.
    if (!fresh) {
        for (uint32_t p = pages;; p++) {
            const int32_t record = store_page_record(old_page0, p);
            if (record == 0) break;
            store_page_entry(false, old_page0, p, record);
            record_address a{record, 0, store_file_number(top)};
            rec_delete(&a);
        }
    }
    return nullptr;
}

void store_save_text(quax* line) {
    quax* h = store_resident(line);
    if (!h) return;
    if (rec_job_file() == 0) {
        store_number_temporary(h);
        return;
    }
    line_record* r = line_of(h);
    r->flags &= static_cast<uint16_t>(~LR_CHANGED);
    const bool fresh = line_in_memory(h);
    if (!fresh && !(r->flags & LR_PAGES_CHANGED)) return;
    r->flags &= static_cast<uint16_t>(~LR_PAGES_CHANGED);
    if (fresh || store_file_number(h) != 0) h = store_trim_text(h);
    if (!h) return;
    for (quax* p = h; p;) p = store_write_text(p);
    if (!fresh || line_in_memory(h)) return;
    // The lines that were held in memory are lines of the stored text from now on.
    const int32_t record = store_record_number(h);
    const int16_t file = store_file_number(h);
    const uint8_t kind = h->kind;
    quax* at = line_next(line_of(h));
    line_of(h)->top = far_of(h);
    h = store_cache_record(h);
    quax* previous = h;
    for (uint16_t n = 1; at; n++) {
        quax* next = line_next(line_of(at));
        at->kind = kind;
        q_set_addr(at, record_address{record, n, file});
        line_of(at)->top = far_of(h);
        quax* kept = store_cache_record(at);
        line_of(previous)->next = far_of(kept);
        previous = kept;
        at = next;
    }
}

// --- Index keys ----------------------------------------------------------------------------------

// A long value put into an index key must name a record of the current file: one held in memory
// is stored first, one of another file is copied in.
void idx_store_long_value(quax* v) {
    if (!v || v->size <= 8 || q_is_null(v)) return;
    if (v->kind & QK_INDIRECT) store_save_value(v);
    store_fetch_at_level(rec_job_file(), v, v);
}

// --- Saving --------------------------------------------------------------------------------------

void store_save_value(quax* v) {
    if (!v || q_is_null(v) || !store_buffer()) return;
    if (!q_is_record(v)) {
        if (v->size > 8 && (v->kind & QK_INDIRECT)) {
            quax* h = store_resident(v);
            if (!h) return;
            store_file_switch in(store_file_number(h));
            if (rec_job_file() == 0) store_number_temporary(h);
            else store_write_long_value(h);
            if (v != h && !q_is_heap(v)) quaxcpy(v, h);
        }
        return;
    }
    quax* h = store_resident(v);
    if (!h || h->size != QS_RECORD) return;
    line_record* r = line_of(h);
    const bool in_memory = line_in_memory(h);
    if (!in_memory && !(r->flags & LR_CHANGED)) return;
    if (!in_memory && store_file_number(h) == 0) return;
    store_file_switch in(in_memory ? 0 : store_file_number(h));
    if (!(r->flags & LR_TEXT_LINE))
        store_write_structure(true, h);
    else if (store_line_number(h) == 0 || (r->flags & LR_TOP))
        store_save_text(h);
    else
        r->flags &= static_cast<uint16_t>(~LR_CHANGED);
}

void store_save_global() {
    if (global_structure) store_save_value(global_structure);
}

void store_detach_global() {
    if (!global_structure) return;
    quax probe{};
    store_set_file_number(&probe, 2);
    probe.size = QS_RECORD;
    probe.kind = QK_RECORD;
    store_find_reference("na", &probe, global_structure);
    if (line_record* r = line_get(global_structure)) r->flags |= LR_CHANGED;
    store_detaching = true;
    store_save_value(global_structure);
    store_detaching = false;
}
