// Pack, unpack and rebuild (see pack.h).
//
// Both passes of an unpack must give every record the same new number: an emptied record file
// hands out blocks in the same order for the same sequence of writes, and the two passes write
// the same records, of the same lengths, in the same order (long values stored on the way
// included); they differ only in the references the records hold. Whatever needs an index entry
// of its own (the later pages of a text, the element blocks of an array) is therefore linked only
// after the second pass, when nothing is allocated any more that the passes must agree on.
#include "core/pack.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>
#include "core/blocklink.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/index.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/store_seams.h"
#include "core/util.h"
#include "lang/filecmd.h"
#include "lang/frame.h"
#include "lang/source.h"
#include "lang/wordclass.h"
#include "window/input.h"
#include "window/window.h"

inline constexpr uint32_t PACK_TRAILER = 21;
inline constexpr size_t PACK_LINE_MAX = 16384; // a longer line is no line of a pack file
inline constexpr int32_t PACK_SMALLEST_GROUP = 16; // bytes: bounds the counts of a trailer

// --- The first error -----------------------------------------------------------------------------
// Errors met on the way are cleared so that the work goes on where it may, but the first one is
// kept and reported when the driver ends: a failure never reads as success.
int16_t pack_error_number = 0;
char pack_error_message[80];

// True when an error is pending (it is cleared, and kept unless keep is false).
static bool pack_take_error(bool keep = true) {
    if (!state_has(error_pending)) return false;
    if (keep && pack_error_number == 0) {
        pack_error_number = err_number;
        std::snprintf(pack_error_message, sizeof pack_error_message, "%s", err_message);
    }
    err_clear();
    return true;
}

static void pack_fail(int n, const char* message, const char* name) {
    err_raise(n, message, name);
    pack_take_error();
}

// --- The progress window -------------------------------------------------------------------------

static void progress_at(int16_t col, const char* text) {
    if (!win_has_current()) return;
    win_move_to(0, static_cast<int16_t>(col + 1));
    win_say(text);
}

void pack_progress_title(const char* title, int32_t total) {
    if (!win_has_current()) return;
    win_say(title);
    progress_at(41, "of");
    char n[16];
    std::snprintf(n, sizeof n, "%ld", static_cast<long>(total));
    progress_at(44, n);
}

void pack_progress(int32_t count) {
    char n[16];
    std::snprintf(n, sizeof n, "%ld", static_cast<long>(count));
    progress_at(34, n);
}

void pack_progress_done() {
    if (!win_has_current()) return;
    progress_at(34, "DONE       ");
    win_say_line("");
}

// --- Names ---------------------------------------------------------------------------------------

void pack_file_name(char* out) {
    out[0] = 0;
    extent* e = rec_get_current_file();
    if (!e) return;
    util_build_path(e->name, nullptr, out, ".qpk", nullptr);
}

// --- Texts of names and values -------------------------------------------------------------------

static bool must_escape_byte(uint8_t c, bool name) {
    return c == '\r' || c == '\n' || c == 0x1A || c == '\\' || (name && (c == ':' || c == ' '));
}

static std::string escaped(const char* text, bool name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\\";
    for (const char* p = text; *p; p++) {
        auto c = static_cast<uint8_t>(*p);
        if (must_escape_byte(c, name)) {
            out += '\\';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The plain form would not read back as the same text: a line end or Ctrl-Z in it, or for a name
// a colon, a leading '\\' (the mark of the escaped form) or blanks that the reader trims.
static bool needs_escape(const char* text, bool name) {
    if (std::strpbrk(text, "\r\n\x1A")) return true;
    if (!name) return false;
    const size_t n = std::strlen(text);
    return std::strchr(text, ':') || text[0] == '\\' || (n > 0 && (text[0] == ' ' || text[n - 1] == ' '));
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void pack_unescape(char* text) {
    char* out = text;
    for (const char* p = text; *p; p++) {
        if (*p == '\\' && hex_digit(p[1]) >= 0 && hex_digit(p[2]) >= 0) {
            const int c = hex_digit(p[1]) * 16 + hex_digit(p[2]);
            p += 2;
            if (c == 0) continue; // a zero would end the text: it never stood in one
            *out++ = static_cast<char>(c);
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
}

// A double's text that reads back as the same number: the usual one when it does, else 17
// significant digits (a small number would come back as 0.0, a large one lose its digits).
static std::string double_form(double d) {
    char usual[400];
    int n = std::snprintf(usual, sizeof usual, "%lf", d);
    if (n > 0 && n < static_cast<int>(sizeof usual)) {
        if (char* point = std::strchr(usual, '.')) {
            char* end = usual + n;
            while (end > point + 2 && end[-1] == '0') *--end = 0;
        }
        if (std::strtod(usual, nullptr) == d) return usual;
    }
    char exact[40];
    std::snprintf(exact, sizeof exact, "%.17g", d);
    return exact;
}

// The text of a value for its name or value part; false for a null one.
static bool value_text(quax* v, std::string* out) {
    if (q_is_double(v) && v->size <= 8) {
        *out = double_form(q_double(v));
        return true;
    }
    const char* t = qtos(v);
    if (!t) return false;
    *out = t;
    return true;
}

static std::string reference_form(const quax* v) {
    char s[64];
    std::snprintf(s, sizeof s, "(%ld,%u,%u,%u)", static_cast<long>(store_record_number(v)),
                  unsigned{store_line_number(v)}, unsigned{v->kind}, unsigned{v->size});
    return s;
}

std::string pack_entry_line(word_entry* e) {
    std::string line = "  ";
    std::string t;
    if (q_is_record(&e->name))
        line += reference_form(&e->name);
    else if (value_text(&e->name, &t))
        line += needs_escape(t.c_str(), true) ? escaped(t.c_str(), true) : t;
    line += ':';
    if (q_is_record(&e->value)) {
        line += reference_form(&e->value);
    } else if (value_text(&e->value, &t)) {
        line += needs_escape(t.c_str(), false) ? "\\\"" + escaped(t.c_str(), false).substr(1) : "\"" + t;
        line += '"';
    }
    return line;
}

// --- The cross-reference bitmap ------------------------------------------------------------------
// One bit per block: bit (b AND 7) of byte b / 8. Sized from the next free block as 32 bits, so
// files of 65,536 blocks and more are covered whole.
struct pack_bitmap {
    uint8_t* bits = nullptr;
    uint32_t size = 0;
    void mark(int32_t b) {
        if (b > 0 && static_cast<uint32_t>(b) / 8 < size) bits[b / 8] |= static_cast<uint8_t>(1u << (b & 7));
    }
    bool marked(int32_t b) const {
        return b > 0 && static_cast<uint32_t>(b) / 8 < size && (bits[b / 8] & (1u << (b & 7)));
    }
};

// The record head of the record buffer.
static record_header head_of(const uint8_t* buf) {
    record_header h;
    std::memcpy(&h, buf, sizeof h);
    return h;
}

static bool is_store_record(const record_header& h) { return h.mark == STORE_MARK && (h.kind & QK_RECORD); }
static bool is_text_page(const record_header& h) { return (h.page_kind & 0x01) != 0; }
static bool is_array_block(const record_header& h) {
    return !is_text_page(h) && (h.kind & QK_SUB) && h.extra != 0;
}

// A reference of a stored entry names a record of this file (file 0 is the file itself).
static bool in_this_file(const quax* v, int16_t file) {
    const int16_t f = store_file_number(v);
    return f == 0 || f == file;
}

// The entries of a structure in the record buffer: how many may be read.
static uint16_t stored_count(const uint8_t* buf, const record_header& h) {
    uint16_t count;
    std::memcpy(&count, buf + STORE_HEAD, 2);
    const uint32_t room = h.length > STORE_ENTRIES_AT ? (h.length - STORE_ENTRIES_AT) / sizeof(word_entry) : 0;
    return static_cast<uint16_t>(std::min<uint32_t>({count, room, LINE_MAX_ENTRIES}));
}

// Reads a record whole into the record buffer; false (the error taken) when it cannot be.
static bool read_whole(record_address* a) {
    const bool ok = store_read_record(static_cast<uint16_t>(STORE_BUFFER), a);
    if (pack_take_error() || !ok) return false;
    const record_header h = head_of(store_buffer());
    return h.length >= STORE_HEAD && h.length <= STORE_BUFFER;
}

// Phase 1: marks every block that a structure entry names, the method texts the index names, the
// later pages of texts that are marked, and the arrays with element blocks and their blocks.
// Block numbers of element blocks go to blocks.
static bool pack_mark(pack_bitmap& map, int32_t total, std::unordered_map<int32_t, int32_t>& blocks) {
    bool clean = true;
    const int16_t file = rec_job_file();
    std::vector<std::pair<int32_t, int32_t>> later_pages; // (block, its text's first page)
    std::vector<std::pair<int32_t, int32_t>> array_blocks; // (block, its array)
    pack_progress_title("Cross referencing structures", total);
    record_address a{0, 0, 0};
    for (rec_next_record(&a, store_buffer()); a.block; rec_next_record(&a, store_buffer())) {
        if (pack_take_error()) clean = false;
        record_header h = head_of(store_buffer());
        if (!is_store_record(h)) continue;
        if (is_text_page(h)) {
            if (h.page != 0) later_pages.emplace_back(int32_t{a.block}, int32_t{h.extra});
            continue;
        }
        pack_progress(a.block);
        const int32_t block = a.block;
        if (!read_whole(&a)) {
            clean = false;
            continue;
        }
        uint8_t* buf = store_buffer();
        h = head_of(buf);
        if (is_array_block(h)) array_blocks.emplace_back(block, int32_t{h.extra});
        const uint16_t count = stored_count(buf, h);
        for (uint16_t i = 0; i < count; i++) {
            word_entry e;
            std::memcpy(&e, buf + STORE_ENTRIES_AT + i * sizeof e, sizeof e);
            // A reference to the structure itself is stored without its number.
            if ((e.flags & WE_SELF) && q_is_record(&e.value)) map.mark(block);
            else if (q_is_record(&e.value) && in_this_file(&e.value, file)) map.mark(store_record_number(&e.value));
            if (q_is_record(&e.name) && in_this_file(&e.name, file)) map.mark(store_record_number(&e.name));
        }
    }
    if (pack_take_error()) clean = false;
    // Method texts are named by the method index alone: every text it names is written (a text
    // of a method replaced long ago, that nothing names, is not).
    index_entry m;
    idx_clear_entry(&m);
    for (quax* p = idx_search(IDX_METHOD, CLASS_INDEX_PRIORITY, &m, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 0);
         p; p = idx_search(IDX_METHOD, CLASS_INDEX_PRIORITY, &m, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 0))
        if (q_is_record(p) && in_this_file(p, file)) map.mark(store_record_number(p));
    if (pack_take_error()) clean = false;
    for (auto [block, page0] : later_pages)
        if (map.marked(page0)) map.mark(block);
    // The index knows which element block is which; an array and its blocks are written linked.
    std::unordered_map<int32_t, bool> arrays;
    for (auto [block, array] : array_blocks) arrays[array] = true;
    for (auto& [array, unused] : arrays) {
        (void)unused;
        for (auto [b, record] : store_array_blocks(array)) {
            if (record <= 0) continue;
            blocks[record] = b;
            map.mark(record);
            map.mark(array);
        }
    }
    if (pack_take_error()) clean = false;
    pack_progress_done();
    return clean;
}

// Writes the body of a text page in pieces the buffered file takes.
static bool write_body(buffered_file* f, const uint8_t* bytes, uint32_t length) {
    while (length > 0) {
        const uint32_t n = std::min<uint32_t>(length, FIO_BUFFER_SIZE);
        if (!fio_write_block(f, n, bytes)) return false;
        bytes += n;
        length -= n;
    }
    return true;
}

// Phase 2: one group for each record written; counts to *referenced and *written.
static bool pack_groups(buffered_file* f, const pack_bitmap& map, int32_t total,
                        const std::unordered_map<int32_t, int32_t>& blocks, int32_t* referenced, int32_t* written) {
    bool clean = true;
    pack_progress_title("Writing to temporary file", total);
    record_address a{0, 0, 0};
    for (rec_next_record(&a, store_buffer()); a.block; rec_next_record(&a, store_buffer())) {
        if (pack_take_error()) clean = false;
        record_header h = head_of(store_buffer());
        if (!is_store_record(h)) continue;
        const bool marked = map.marked(a.block);
        if (!marked && is_text_page(h)) continue;
        pack_progress(a.block);
        const int32_t block = a.block;
        if (!read_whole(&a)) {
            clean = false;
            continue;
        }
        uint8_t* buf = store_buffer();
        h = head_of(buf);
        quax self{};
        q_set_addr(&self, record_address{block, 0, a.file});
        self.kind = h.kind;
        self.size = h.size;
        if (marked) (*referenced)++;
        (*written)++;
        int32_t page = static_cast<int32_t>(h.page);
        if (!is_text_page(h)) {
            auto found = blocks.find(block);
            page = found != blocks.end() ? found->second : 0;
        }
        char line[160];
        std::snprintf(line, sizeof line, "QuaxData:\"%ld,%d,%d,%d,%d,%d,%d,%ld,%ld,%d\"", static_cast<long>(block),
                      int{h.mark}, int{h.length}, int{h.kind}, int{h.size}, int{h.page_kind}, int{h.lines},
                      static_cast<long>(page), static_cast<long>(h.extra), marked ? 1 : 0);
        if (!fio_write_line(f, line)) return false;
        if (is_text_page(h)) {
            if (!write_body(f, buf + STORE_HEAD, h.length - STORE_HEAD)) return false;
        } else {
            line_record head;
            std::memcpy(&head, buf + STORE_HEAD, LINE_STORED_HEAD);
            const uint16_t count = stored_count(buf, h);
            std::snprintf(line, sizeof line, "  Struct:\"%u,%u,%u,%u,%u,%u,%ld\"", unsigned{head.count},
                          unsigned{head.cursor}, unsigned{head.capacity}, unsigned{head.flags},
                          unsigned{head.first_operand}, unsigned{head.indent}, static_cast<long>(head.line_count));
            if (!fio_write_line(f, line)) return false;
            // A copy of the entries: readying one may load values through the record buffer.
            auto* copy = static_cast<word_entry*>(
                mem_far_alloc(std::max<uint32_t>(count, 1) * sizeof(word_entry), "PWRD", nullptr));
            if (count) std::memcpy(copy, buf + STORE_ENTRIES_AT, count * sizeof(word_entry));
            const bool block_of_array = (h.kind & QK_SUB) != 0;
            bool ok = true;
            for (uint16_t i = 0; i < count && ok; i++) {
                word_entry* e = &copy[i];
                if (i > 0 && e->value.kind == 0 && !block_of_array) continue;
                // A reference that no longer leads anywhere is written as the readying leaves it:
                // what it named is lost already, and nothing more is lost by packing.
                store_prepare_entry(&self, e);
                pack_take_error(false);
                ok = fio_write_line(f, pack_entry_line(e).c_str());
                if (pack_take_error()) clean = false;
            }
            mem_far_free(copy, "QUB");
            if (!ok) return false;
        }
        if (!fio_write_line(f, "")) return false;
        qfarheapcheck(0);
        if (pack_take_error()) clean = false;
    }
    if (pack_take_error()) clean = false;
    pack_progress_done();
    return clean;
}

bool pack_write() {
    err_clear(); // an error left from before is not the pack's
    char name[FIO_NAME_SIZE];
    pack_file_name(name);
    if (name[0]) fio_delete(name);
    pack_take_error(false);
    buffered_file* f = name[0] ? fio_open("wb+", name) : nullptr;
    if (!f) {
        pack_fail(106, "Can't write to pack file", name);
        return false;
    }
    const int32_t total = rec_next_free_block();
    pack_bitmap map;
    map.size = static_cast<uint32_t>(std::max<int32_t>(total, 0)) / 8 + 1;
    map.bits = static_cast<uint8_t*>(mem_far_alloc(map.size, "QPACK XRef Buf", nullptr));
    std::unordered_map<int32_t, int32_t> blocks;
    bool ok = pack_mark(map, total, blocks);
    int32_t referenced = 0, written = 0;
    bool groups = pack_groups(f, map, total, blocks, &referenced, &written);
    ok = groups && ok;
    // "Count:%ld/%ld" and 11 blanks, cut to 20 characters, then Ctrl-Z.
    char counts[64];
    std::snprintf(counts, sizeof counts, "Count:%ld/%ld", static_cast<long>(referenced), static_cast<long>(written));
    std::string tail = std::string(counts) + std::string(11, ' ');
    tail.resize(PACK_TRAILER - 1);
    tail += '\x1A';
    const char* trailer = tail.data();
    if (groups && !fio_write_block(f, PACK_TRAILER, trailer)) ok = false;
    if (!fio_close(f)) ok = false;
    pack_take_error();
    mem_far_free(map.bits, "QUB");
    if (!ok && pack_error_number == 0) pack_fail(106, "Can't write to pack file", name);
    return ok;
}

// --- Reading the pack file -----------------------------------------------------------------------
// Lines and raw bodies come through one reader of its own: lines end only at CR LF, nothing in
// them is expanded or cut, and a body's bytes follow its header line exactly.
struct pack_reader {
    buffered_file* f;
    std::string buffer;
    size_t at = 0;
    bool end = false;

    bool fill() {
        if (end) return false;
        uint32_t got = 0;
        const uint8_t* p = fio_read_block(f, FIO_BUFFER_SIZE, &got);
        if (!p || got == 0) {
            end = true;
            return false;
        }
        if (at > 0) {
            buffer.erase(0, at);
            at = 0;
        }
        buffer.append(reinterpret_cast<const char*>(p), got);
        return true;
    }
    // The next line without its CR LF; false at the end of the file.
    bool line(std::string* out) {
        out->clear();
        bool too_long = false;
        for (;;) {
            size_t cr = buffer.find("\r\n", at);
            if (cr != std::string::npos) {
                if (!too_long) out->append(buffer, at, std::min(cr - at, PACK_LINE_MAX - out->size()));
                at = cr + 2;
                if (too_long) out->clear();
                return true;
            }
            // Keep a CR that may be followed by its LF in the next piece.
            size_t keep = buffer.size() > at && buffer.back() == '\r' ? 1 : 0;
            size_t take = buffer.size() - at - keep;
            if (!too_long) {
                out->append(buffer, at, std::min(take, PACK_LINE_MAX - out->size()));
                if (out->size() >= PACK_LINE_MAX) too_long = true;
            }
            at += take;
            if (!fill()) {
                if (keep) at++;
                if (too_long) out->clear();
                return !out->empty() || keep;
            }
        }
    }
    // Up to n raw bytes into dest; the count read.
    uint32_t block(uint8_t* dest, uint32_t n) {
        uint32_t got = 0;
        while (got < n) {
            if (at >= buffer.size() && !fill()) break;
            const uint32_t k = static_cast<uint32_t>(std::min<size_t>(n - got, buffer.size() - at));
            std::memcpy(dest + got, buffer.data() + at, k);
            at += k;
            got += k;
        }
        return got;
    }
    void rewind() {
        buffer.clear();
        at = 0;
        end = false;
        fio_seek(f, 0, 0);
    }
};

int32_t pack_next_field(const char** cursor) {
    if (!*cursor) return 0;
    const char* comma = std::strchr(*cursor, ',');
    if (!comma) {
        *cursor = nullptr;
        return 0;
    }
    *cursor = comma + 1;
    return static_cast<int32_t>(std::atol(comma + 1));
}

// Reads n fields after the prefix: before each one character is stepped over (the opening quote,
// then each comma). False when the line does not begin with the prefix or a comma is missing.
static bool read_fields(const char* line, const char* prefix, int32_t* fields, int n) {
    const size_t len = std::strlen(prefix);
    if (std::strncmp(line, prefix, len) != 0) return false;
    char rest[120];
    std::snprintf(rest, sizeof rest, "%s", line + len);
    const char* p = rest;
    for (int i = 0; i < n; i++) {
        if (!*p) return false;
        fields[i] = static_cast<int32_t>(std::atol(p + 1));
        if (i + 1 < n) {
            p = std::strchr(p + 1, ',');
            if (!p) return false;
        }
    }
    return true;
}

bool pack_parse_header(const char* line, uint8_t* buffer, int32_t* old, int32_t* page) {
    int32_t f[10];
    if (!read_fields(line, "QuaxData:", f, 10)) return false;
    record_header h{};
    h.mark = static_cast<uint8_t>(f[1]);
    h.length = static_cast<uint16_t>(f[2]);
    h.kind = static_cast<uint8_t>(f[3]);
    h.size = static_cast<uint8_t>(f[4]);
    h.page_kind = static_cast<uint8_t>(f[5]);
    h.lines = static_cast<uint16_t>(f[6]);
    h.page = static_cast<uint32_t>(f[7]);
    h.extra = f[8];
    std::memcpy(buffer, &h, sizeof h);
    *old = f[9] == 0 ? 0 : f[0];
    if (page) *page = f[7];
    return true;
}

bool pack_parse_struct(const char* line, line_record* work) {
    int32_t f[7];
    if (!read_fields(line, "  Struct:", f, 7)) return false;
    work->count = static_cast<uint16_t>(f[0]);
    work->cursor = static_cast<uint16_t>(f[1]);
    work->capacity = static_cast<uint16_t>(f[2]);
    work->flags = static_cast<uint16_t>(f[3]);
    work->first_operand = static_cast<uint16_t>(f[4]);
    work->indent = static_cast<uint16_t>(f[5]);
    work->line_count = f[6];
    return true;
}

int32_t pack_lookup(const pack_table* table, int32_t old) {
    if (!table || old <= 0) return 0;
    const pack_pair* begin = table->pairs;
    const pack_pair* end = begin + table->filled;
    if (table->ascending) {
        const pack_pair* p = std::lower_bound(begin, end, old,
                                              [](const pack_pair& a, int32_t o) { return a.old_number < o; });
        return p != end && p->old_number == old ? p->new_number : 0;
    }
    for (const pack_pair* p = table->pairs; p != end && p->old_number != 0; p++)
        if (p->old_number == old) return p->new_number;
    return 0;
}

// A name or value text read back: a text in memory made usable in the current file.
static void text_value(quax* slot, char* text, bool escaped) {
    if (escaped) pack_unescape(text);
    quaxcpy(slot, stoq(text));
    if (slot->kind & QK_INDIRECT) store_fetch_at_level(rec_job_file(), slot, slot);
}

bool pack_parse_entry(const char* line, word_entry* slot, const pack_table* table) {
    const char* colon = std::strchr(line, ':');
    if (!colon) return false;
    std::string name(line, colon);
    std::string value(colon + 1);
    std::memset(slot, 0, sizeof *slot);
    char* n = util_trim_blanks(name.data());
    if (n && *n) {
        const bool escaped = n[0] == '\\';
        text_value(&slot->name, escaped ? n + 1 : n, escaped);
    }
    const char* v = value.c_str();
    if (v[0] == '"' || (v[0] == '\\' && v[1] == '"')) {
        const bool escaped = v[0] == '\\';
        std::string t(v + (escaped ? 2 : 1));
        if (!t.empty()) t.pop_back(); // the closing quote
        if (!t.empty()) text_value(&slot->value, t.data(), escaped);
    } else if (v[0] == '(') {
        char number[10];
        std::snprintf(number, sizeof number, "%.*s", static_cast<int>(std::strcspn(v + 1, ",")), v + 1);
        const int32_t found = pack_lookup(table, static_cast<int32_t>(std::atol(number)));
        if (found) {
            const char* cursor = v;
            const int32_t line_number = pack_next_field(&cursor);
            const int32_t kind = pack_next_field(&cursor);
            const int32_t size = pack_next_field(&cursor);
            store_set_record_number(&slot->value, found);
            store_set_line_number(&slot->value, static_cast<uint16_t>(line_number));
            slot->value.kind = static_cast<uint8_t>(kind);
            slot->value.size = static_cast<uint8_t>(size);
        }
    }
    return true;
}

// What the second pass links once every record is back: (first page or array, number, record).
struct pack_link {
    uint8_t kind; // '|' a later page of a text, 'z' an element block of an array
    int32_t owner;
    int32_t number;
    int32_t record;
};
static std::vector<pack_link> pack_links;
// The record file was emptied by an unpack pass: only then is there anything to re-index.
static bool pack_emptied = false;

bool pack_read_pass(buffered_file* f, pack_table* table, bool filling) {
    pack_reader r{f, {}, 0, false};
    r.rewind();
    mem_flush('r');
    rec_get_current_file();
    rec_reset_header();
    pack_emptied = true;
    pack_take_error();
    auto* buf = static_cast<uint8_t*>(mem_far_alloc(STORE_BUFFER, "BB", nullptr));
    const pack_table* resolve = filling ? nullptr : table;
    int32_t ordinal = 0;
    bool clean = true;
    std::string line, next;
    bool have_next = false;
    while (have_next || r.line(&line)) {
        if (have_next) {
            line.swap(next);
            have_next = false;
        }
        int32_t old = 0, page = 0;
        if (!pack_parse_header(line.c_str(), buf, &old, &page)) continue;
        pack_progress(++ordinal);
        record_header h = head_of(buf);
        // A group whose sizes do not fit the record buffer is passed over whole.
        const uint32_t least = is_text_page(h) ? STORE_HEAD : STORE_ENTRIES_AT + 1;
        if (!(h.kind & QK_RECORD) || h.length < least || h.length > STORE_BUFFER) {
            std::memset(buf, 0, STORE_BUFFER);
            continue;
        }
        if (is_text_page(h)) {
            const uint32_t want = h.length - STORE_HEAD;
            const uint32_t got = r.block(buf + STORE_HEAD, want);
            // Up to and including the NUL: what follows it is no part of the page.
            const void* nul = std::memchr(buf + STORE_HEAD, 0, got);
            const uint32_t keep = nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - buf) + 1 : STORE_HEAD + got;
            std::memset(buf + keep, 0, STORE_BUFFER - keep);
            if (page != 0 && resolve) {
                h.extra = pack_lookup(resolve, h.extra);
                std::memcpy(buf, &h, sizeof h);
            }
        } else {
            if (!r.line(&next)) next.clear();
            line_record work{};
            if (pack_parse_struct(next.c_str(), &work)) {
                if (work.count > LINE_MAX_ENTRIES || STORE_ENTRIES_AT + uint32_t{work.count} * sizeof(word_entry) > h.length) {
                    std::memset(buf, 0, STORE_BUFFER);
                    continue;
                }
                uint16_t read = 0;
                for (; read < work.count; read++) {
                    if (!r.line(&next)) break;
                    word_entry e;
                    if (!pack_parse_entry(next.c_str(), &e, resolve)) {
                        have_next = true; // the line may be the next group's header
                        break;
                    }
                    std::memcpy(buf + STORE_ENTRIES_AT + read * sizeof e, &e, sizeof e);
                    if (pack_take_error()) clean = false;
                }
                work.count = read;
                if (page != 0 && (h.kind & QK_SUB)) {
                    // An element block: its page field carried the block's number.
                    const int32_t array = resolve ? pack_lookup(resolve, h.extra) : 0;
                    h.page = 0;
                    h.extra = array;
                    work.line_count = array;
                    std::memcpy(buf, &h, sizeof h);
                }
                std::memcpy(buf + STORE_HEAD, &work, LINE_STORED_HEAD);
            } else {
                have_next = true;
            }
        }
        record_address a{0, 0, 0};
        rec_write(h.length, false, &a, buf);
        if (pack_take_error() || a.block == 0) {
            clean = false;
            break; // the file could not take the record: later numbers would not agree
        }
        if (filling && old != 0 && table && table->filled < table->capacity) {
            if (table->filled > 0 && table->pairs[table->filled - 1].old_number >= old) table->ascending = false;
            table->pairs[table->filled++] = pack_pair{old, a.block};
        }
        if (resolve && page != 0) {
            if (is_text_page(h) && h.extra)
                pack_links.push_back(pack_link{IDX_PAGE, h.extra, page, a.block});
            else if (!is_text_page(h) && (h.kind & QK_SUB) && h.extra)
                pack_links.push_back(pack_link{IDX_ELEMENT, h.extra, page, a.block});
        }
        std::memset(buf, 0, STORE_BUFFER);
        qfarheapcheck(0);
        pack_take_error();
    }
    mem_far_free(buf, "QUB");
    return clean;
}

bool pack_read() {
    char name[FIO_NAME_SIZE];
    pack_file_name(name);
    buffered_file* f = name[0] ? fio_open("rb+", name) : nullptr;
    pack_take_error();
    if (!f) {
        pack_fail(106, "Can't read pack file", name);
        return false;
    }
    char tail[PACK_TRAILER] = {};
    const uint8_t* p = nullptr;
    if (f->size >= static_cast<int32_t>(PACK_TRAILER) && fio_seek(f, 2, -static_cast<int32_t>(PACK_TRAILER)))
        p = fio_read_block(f, PACK_TRAILER - 1);
    pack_take_error();
    if (p) std::memcpy(tail, p, PACK_TRAILER - 1);
    if (!p || std::strncmp(tail, "Count:", 6) != 0) {
        fio_close(f);
        pack_fail(106, "Can't find count in pack file", name);
        return false;
    }
    // The counts are bounded by what the file can hold.
    const int32_t most = f->size / PACK_SMALLEST_GROUP + 1;
    int32_t referenced = static_cast<int32_t>(std::atol(tail + 6));
    const char* slash = std::strchr(tail, '/');
    int32_t written = slash ? static_cast<int32_t>(std::atol(slash + 1)) : 0;
    referenced = std::clamp(referenced, 0, most);
    written = std::clamp(written, 0, most);
    pack_table table{nullptr, 0, 0, true};
    pack_links.clear();
    bool ok = true;
    if (referenced > 0) {
        table.pairs = static_cast<pack_pair*>(mem_far_alloc(static_cast<uint32_t>(referenced) * sizeof(pack_pair), "XRFB", nullptr));
        table.capacity = referenced;
        pack_progress_title("Building Cross Reference List", written);
        ok = pack_read_pass(f, &table, true);
        pack_progress_done();
    }
    if (ok) {
        pack_progress_title("Writing File", written);
        ok = pack_read_pass(f, table.pairs ? &table : nullptr, false);
        pack_progress_done();
    }
    // Now nothing more is allocated that the passes had to agree on: the index entries of the
    // later pages and of the element blocks go in.
    for (const pack_link& l : pack_links) {
        if (l.kind == IDX_PAGE) store_page_entry(true, l.owner, static_cast<uint32_t>(l.number), l.record);
        else store_array_block_entry(true, l.owner, l.number, l.record);
        if (pack_take_error()) ok = false;
    }
    pack_links.clear();
    if (!fio_close(f)) ok = false;
    pack_take_error();
    if (table.pairs) mem_far_free(table.pairs, "QUB");
    return ok;
}

// --- After the unpack ----------------------------------------------------------------------------

// Calls visit with the loaded value of every record of the current file that passes the test.
template <class Test, class Visit>
static void each_record(Test test, Visit visit) {
    record_address a{0, 0, 0};
    uint8_t head[REC_SMALL_DATA];
    for (rec_next_record(&a, head); a.block; rec_next_record(&a, head)) {
        record_header h;
        std::memcpy(&h, head, sizeof h);
        if (h.mark != STORE_MARK || !(h.kind & QK_RECORD) || !test(h)) continue;
        quax ref{};
        q_set_addr(&ref, record_address{a.block, 0, a.file});
        ref.size = h.size;
        ref.kind = h.kind;
        if (quax* loaded = store_load_value(&ref)) visit(loaded);
        pack_take_error();
        qfarheapcheck(0);
        pack_take_error();
    }
}

void pack_after_unpack() {
    const uint16_t saved = interpreter_state & (numbers_recognised | parsing);
    state_clear(parsing);
    state_set(numbers_recognised);
    // The method texts: their index entries are made again.
    each_record([](const record_header& h) { return h.page_kind == PAGE_TEXT_COPY && h.page == 0; },
                [](quax* text) { method_builtin_add(text); });
    // The objects: the keys of their indexed elements.
    each_record([](const record_header& h) { return !(h.kind & QK_SUB) && !is_text_page(h); },
                [](quax* object) {
                    if (!q_is_null(word_dispatch(1, 0, "classat", nullptr, object)))
                        rule_update_object_keys('a', object);
                });
    interpreter_state = static_cast<uint16_t>((interpreter_state & ~(numbers_recognised | parsing)) | saved);
}

// --- The driver ----------------------------------------------------------------------------------

bool pack_driver(char mode) {
    mode = static_cast<char>(mode | 0x20);
    pack_error_number = 0;
    const int16_t file = rec_job_file();
    if (file == 1) {
        err_raise(302, "Cannot rebuild swap file");
        return false;
    }
    if (run_current_line && !(run_current_line->kind & QK_INDIRECT) &&
        store_file_number(run_current_line) == file) {
        err_raise(303, "Cannot rebuild active program");
        return false;
    }
    extent* e = rec_get_current_file();
    if (!e) return false; // the record layer has said why
    inp_finish();
    // Nothing in memory may keep an old record number of the file.
    quax any{};
    store_set_file_number(&any, file);
    any.size = QS_RECORD;
    any.kind = QK_RECORD;
    if (store_find_reference_anywhere("nf", &any)) {
        err_raise(303, "Cannot rebuild active program");
        return false;
    }
    e = rec_hold_lock();
    if (!e) return false;
    if (quax_return_tf) {
        rec_release_lock(e);
        return false;
    }
    char title[FIO_NAME_SIZE + 32];
    std::snprintf(title, sizeof title, "%s File %s", mode == 'r' ? "Rebuilding" : "Packing", e->name);
    run_push_frame();
    win_create(0, 0, 6, 50, run_depth, nullptr, title, "text", "l", nullptr);
    pack_take_error(); // a window that cannot be shown stops nothing
    mem_flush('r');
    bool ok = !store_find_reference_anywhere("nf", &any);
    if (!ok) pack_fail(303, "Cannot rebuild active program", nullptr);
    if (ok) ok = pack_write();
    if (ok && mode == 'r') {
        // A pack file that cannot be read leaves the record file as it was, indexed as it was:
        // re-indexing it would give every key twice.
        pack_emptied = false;
        ok = pack_read();
        if (pack_emptied) pack_after_unpack();
    }
    err_clear();
    rec_release_lock();
    run_pop_frame();
    if (pack_error_number) {
        err_raise(pack_error_number, pack_error_message);
        pack_error_number = 0;
    }
    return ok;
}

quax* quax_builtin_pack() { return pack_driver('p') ? val_true() : nullptr; }
quax* quax_builtin_rebuild() { return pack_driver('r') ? val_true() : nullptr; }
