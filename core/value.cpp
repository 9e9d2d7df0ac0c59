// The value quax: making, interning, resolving, copying, comparing and converting values.
#include "core/value.h"
#include "lang/builtin.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "core/cache.h"
#include "core/error.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/util.h"
#include "core/store_seams.h"
#include "lang/text.h"

quax* std_words[std_count];
quax* val_member_holder;
quax* val_last_member;
bool val_no_follow;

// The text of a number lives here until the next call; 66 bytes, as the system has always had.
static char number_text[66];

// --- Records ---------------------------------------------------------------------------------

static word_entry* entry_of(quax* rec, unsigned i) { return line_entries(line_of(rec)) + i; }
// The loaded record behind a record value without resolving through the store: the heap value
// itself, or what an indirect value points to.
static quax* record_in_memory(quax* v) {
    if (!v || !q_is_record(v)) return nullptr;
    if (q_is_heap(v)) return v;
    return (v->kind & QK_INDIRECT) ? q_target(v) : nullptr;
}

// --- The caches ----------------------------------------------------------------------------------

static quax* val_string_cache_find(uint8_t size, uint8_t kind, const void* bytes) {
    return static_cast<quax*>(cache_find('s', size, bytes, kind & QK_IDENTITY));
}
static void val_string_cache_add(quax* v) { cache_add('s', v); }
static quax* val_record_cache_find(const quax* ref) {
    return static_cast<quax*>(cache_find('r', 0, ref, 0));
}

// --- Making values -------------------------------------------------------------------------------

quax* val_alloc(uint8_t size, uint8_t kind, const char* tag, const void* source) {
    if (size <= 8) {
        if (source) {
            if (quax* hit = val_string_cache_find(size, kind, source)) return hit;
        }
        auto* v = static_cast<quax*>(mem_far_alloc(sizeof(quax), tag, nullptr));
        if (!v) return nullptr;
        if (source) std::memcpy(v->data, source, size);
        v->size = size;
        v->kind = kind | QK_ALLOCATED;
        if (source) val_string_cache_add(v);
        return v;
    }
    auto* v = static_cast<quax*>(mem_far_alloc(uint32_t{size} + VAL_HEADER, tag, nullptr));
    if (!v) return nullptr;
    if (source) std::memcpy(q_payload(v), source, size);
    v->size = size;
    v->kind = kind | QK_ALLOCATED;
    if (kind & QK_INDIRECT) q_set_far(v, far_of(v));
    return v;
}

void val_free_heap(quax* v) {
    if (!v) return;
    if (q_is_record(v) && v->size == QS_RECORD) {
        line_record* l = line_of(v);
        mem_far_free(far_ptr(l->text), "QAT");
        mem_far_free(far_ptr(l->entries), "QAW");
        l->text = l->entries = FAR_NULL;
    }
    std::memset(v, 0, sizeof(quax));
    mem_far_free(v, "QFR");
}

// Reads an int32 by the decimal rule: blanks, a sign, digits; saturated at the int32 limits.
static int32_t read_decimal(const char* s) {
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') s++;
    bool minus = *s == '-';
    if (*s == '-' || *s == '+') s++;
    int64_t n = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        n = n * 10 + (*s - '0');
        if (n > int64_t{INT32_MAX} + 1) n = int64_t{INT32_MAX} + 1;
    }
    if (minus) n = -n;
    if (n > INT32_MAX) n = INT32_MAX;
    return static_cast<int32_t>(n);
}

static quax* make_permanent_while_building(quax* v) {
    if (v && state_has(caches_building)) v->kind |= QK_PERMANENT;
    return v;
}

quax* val_from_text(const char* text) {
    if (!text || !*text) return nullptr;
    size_t length = std::strlen(text);
    bool numbers = state_has(numbers_recognised);
    // Words are lowered in a copy: the caller's text may be a constant. Without numbers recognised
    // nothing is lowered, and the scan only reads the text.
    char small[256];
    std::string large;
    char* word = const_cast<char*>(text);
    if (numbers && length < sizeof small) {
        std::memcpy(small, text, length + 1);
        word = small;
    } else if (numbers) {
        large.assign(text, length);
        word = large.data();
    }
    uint16_t scan = val_classify_text(word, numbers);
    size_t n = length + 1;
    if (n >= 256) return make_permanent_while_building(text_append_line(word, nullptr));
    if (numbers && !(scan & SCAN_NOT_NUMBER)) {
        // The whole word is read, however long; a word with an exponent is read with it, as
        // translated code reads it.
        bool whole = length < 10 && !std::strchr(word, '.') && !std::strpbrk(word, "eE");
        return make_permanent_while_building(whole ? itoq(read_decimal(word))
                                                   : ftoq(std::strtod(word, nullptr)));
    }
    uint8_t kind = (scan & SCAN_CAPITAL) ? uint8_t{QK_TEXT} : QK_LOWER_TEXT;
    quax* v;
    if (n <= 8) {
        v = val_alloc(static_cast<uint8_t>(n), kind, "stoq", word);
    } else {
        v = val_string_cache_find(static_cast<uint8_t>(n), kind | QK_INDIRECT, word);
        if (!v) {
            v = val_alloc(static_cast<uint8_t>(n), kind | QK_INDIRECT, "stoq", word);
            if (v) val_string_cache_add(v);
        }
    }
    return make_permanent_while_building(v);
}

extern "C" quax* stoq(const char* text) {
    bool numbers = state_has(numbers_recognised);
    state_clear(numbers_recognised);
    quax* v = val_from_text(text);
    if (numbers) state_set(numbers_recognised);
    return v;
}

quax* val_intern_word(const char* text) {
    quax* v = val_from_text(text);
    if (!v) return nullptr;
    if (v->size > 8 && !q_is_record(v)) store_save_at_level(1, v);
    v->kind |= QK_PERMANENT;
    return v;
}

quax* val_set_int(int32_t n, quax* dest) {
    quax q{};
    if (n != 0) {
        std::memcpy(q.data, &n, 4);
        q.size = 4;
        q.kind = QK_INT;
    }
    if (dest) {
        *dest = q;
        return dest;
    }
    return n ? val_alloc(4, QK_INT, "itoq", q.data) : nullptr;
}

extern "C" quax* itoq(int32_t n) { return val_set_int(n, nullptr); }

// True when d is a whole number that an int32 holds; infinities and NaN never are.
static bool fits_int32(double d) {
    return d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d);
}

// A double made without a destination goes through the string cache like every short value, so
// that a flush frees it; otherwise each arithmetic result would be kept for the whole run.
quax* val_set_double(double d, quax* dest) {
    if (d == 0.0) return val_set_int(0, dest);
    if (fits_int32(d)) return val_set_int(static_cast<int32_t>(d), dest);
    quax q{};
    std::memcpy(q.data, &d, 8);
    q.size = 8;
    q.kind = QK_DOUBLE;
    if (dest) {
        *dest = q;
        return dest;
    }
    return val_alloc(8, QK_DOUBLE, "ftoq", q.data);
}

extern "C" quax* ftoq(double d) { return val_set_double(d, nullptr); }

extern "C" quax* spadtoq(int16_t length, char fill, const char* text) {
    if (length < 1 || length > 254) return nullptr;
    char work[256];
    uint32_t have = util_text_length(text);
    if (have > static_cast<uint32_t>(length)) have = static_cast<uint32_t>(length);
    std::memcpy(work, text ? text : "", have);
    std::memset(work + have, fill, static_cast<size_t>(length) - have);
    work[length] = 0;
    auto n = static_cast<uint8_t>(length + 1);
    if (n <= 8) return val_alloc(n, QK_TEXT, "spadtoq", work);
    quax* v = val_string_cache_find(n, QK_TEXT | QK_INDIRECT, work);
    if (!v) {
        v = val_alloc(n, QK_TEXT | QK_INDIRECT, "spadtoq", work);
        if (v) val_string_cache_add(v);
    }
    return v;
}

quax* val_split_lines(const char* text) {
    if (!text || !*text) return nullptr;
    quax* first = nullptr;
    quax* last = nullptr;
    std::string piece;
    for (const char* p = text;;) {
        const char* end = p + std::strcspn(p, "\r\n");
        piece.assign(p, static_cast<size_t>(end - p));
        last = text_append_line(piece.c_str(), last);
        if (!first) first = last;
        if (!*end) break;
        p = end + std::strspn(end, "\r\n");
        if (!*p) { // the text ends with a break: an empty last line
            text_append_line("", last);
            break;
        }
    }
    return first;
}

void val_copy_inline(quax* dest, const quax* v) {
    if (!dest) return;
    if (v && v->size > 8) {
        char head[8];
        util_copy_text_max(head, qtos(const_cast<quax*>(v)), sizeof head);
        v = stoq(head);
    }
    quaxcpy(dest, v);
}

// --- Number syntax -------------------------------------------------------------------------------

int val_not_number(const char* text) {
    if (!text) return 1;
    const char* p = text;
    if (*p == '-' || *p == '+') p++;
    if (!*p) return 1; // a sign alone
    if (text[0] == '.' && text[1] == 0) return 1;
    bool point = false, exponent = false;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9') continue;
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if ((*p == 'e' || *p == 'E') && p[1] == '+' && !exponent) {
            exponent = true;
            p++;
            continue;
        }
        return 1;
    }
    return 0;
}

char val_number_kind(const char* text) {
    return util_text_length(text) < 10 && !std::strchr(text, '.') ? 'i' : 'f';
}

uint16_t val_classify_text(char* text, bool lower) {
    uint16_t bits = util_scan_word(text, lower);
    if (!(bits & SCAN_NOT_NUMBER) && val_not_number(text)) bits |= SCAN_NOT_NUMBER;
    return bits;
}

// --- Resolving -----------------------------------------------------------------------------------

// Indirections form short chains; a longer one can only be a cycle of damaged values.
static constexpr int max_chain = 64;

quax* val_resolve(quax* v) {
    if (!v) return nullptr;
    if (q_far(v) == 0 && !q_is_double(v)) return nullptr;
    if (q_is_heap(v) || v->size <= 8) return v;
    if (q_is_record(v) && v->size > QS_RECORD) return val_resolve(val_resolve_member("na", v));
    // A stored record or long value: its data bytes name its record, whose resident copy the
    // record cache holds or the loader reads.
    if (!(v->kind & QK_INDIRECT)) {
        if (quax* hit = val_record_cache_find(v)) return hit;
        return store_load_value(v);
    }
    quax* p = q_target(v);
    for (int i = 0; p && i < max_chain; i++) {
        if (q_is_heap(p) || q_target(p) == p) return p;
        if (!(p->kind & QK_INDIRECT)) return q_far(p) ? p : nullptr;
        p = q_target(p);
    }
    return nullptr;
}

quax* val_resolve_shallow(quax* v) {
    bool was = val_no_follow;
    val_no_follow = true;
    quax* r = val_resolve(v);
    val_no_follow = was;
    return r;
}

quax* val_get_record(quax* v) {
    if (!v || !q_is_record(v)) return nullptr;
    quax* r = val_resolve(v);
    return r && q_is_record(r) && r->size == QS_RECORD ? r : nullptr;
}

// A walk through members passes each record at most once per entry it may hold; anything longer
// is a cycle of member references.
static constexpr int max_member_steps = 1024;

quax* val_resolve_member(const char* options, quax* v) {
    val_member_holder = nullptr;
    val_last_member = nullptr;
    bool into_holder = false, into_arrays = false, mark = false;
    for (const char* o = options; o && *o; ++o) {
        into_holder |= *o == 'n';
        into_arrays |= *o == 'a';
        mark |= *o == 'c';
    }
    for (int step = 0; v && q_is_record(v); step++) {
        if (step == max_member_steps) return nullptr;
        unsigned m = 0;
        quax* rec;
        if (v->size > QS_RECORD) {
            m = v->size - QS_MEMBER_BASE;
            quax whole = *v;
            whole.size = QS_RECORD;
            rec = val_get_record(&whole);
        } else {
            rec = val_resolve(v);
        }
        if (!rec || !q_is_record(rec) || rec->size != QS_RECORD) return nullptr;
        line_record* l = line_of(rec);
        if (l->flags & LR_TEXT_LINE) return val_no_follow ? v : rec;
        if ((rec->kind & (QK_RECORD | QK_SUB)) == (QK_RECORD | QK_SUB) && !into_arrays) return rec;
        if (m > 0) {
            if (l->count < m || !l->entries) {
                err_raise(716, "Bad word data");
                return nullptr;
            }
            val_member_holder = rec;
            v = &entry_of(rec, m - 1)->value;
            val_last_member = v;
        } else if (into_holder && !val_no_follow && !(rec->kind & QK_SUB) && l->count == 2 &&
                   l->entries && entry_of(rec, 1)->name.kind == 0) {
            val_member_holder = rec;
            v = &entry_of(rec, 1)->value;
            val_last_member = v;
        } else {
            return v;
        }
        if (mark) l->flags |= LR_CHANGED;
    }
    return v;
}

void val_make_member_ref(uint8_t n, const quax* v, quax* dest) {
    if (!dest) return;
    if (v && q_is_record(v) && n > UINT8_MAX - QS_MEMBER_BASE) {
        // The size byte cannot name this entry: wrapped, it would read as another kind of value.
        err_raise(334, "Cannot exceed", "222", "members in a member reference");
        quaxcpy(dest, nullptr);
        return;
    }
    quaxcpy(dest, v);
    if (v && q_is_record(v)) dest->size = static_cast<uint8_t>(n + QS_MEMBER_BASE);
}

std::string val_text_string(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    return t ? t : "";
}

extern "C" quax* qmemptr(quax* v) {
    if (!v) return nullptr;
    if (q_is_heap(v)) return v;
    quax* r = val_resolve(v);
    if (!r || q_is_heap(r) || r->size > 8) return r;
    return val_alloc(r->size, r->kind, "QPTR", r->data);
}

// --- Reading -------------------------------------------------------------------------------------

// "%lf" with the trailing zeros cut, one digit kept after the point. A double too wide for the
// buffer is written in exponent form instead.
static char* double_text(double d) {
    int n = std::snprintf(number_text, sizeof number_text, "%lf", d);
    if (n < 0 || n >= static_cast<int>(sizeof number_text)) {
        std::snprintf(number_text, sizeof number_text, "%.15g", d);
        return number_text;
    }
    if (char* point = std::strchr(number_text, '.')) {
        char* end = number_text + n;
        while (end > point + 2 && end[-1] == '0') *--end = 0;
    }
    return number_text;
}

char* val_get_text(quax* v) {
    if (!v || v->kind == 0) return nullptr;
    if (q_is_record(v)) {
        quax* rec = record_in_memory(v);
        if (!rec || rec->size != QS_RECORD) return nullptr;
        line_record* l = line_of(rec);
        if ((l->flags & LR_FRAME) && l->entries && l->count) {
            quax* line = val_resolve(&entry_of(rec, 0)->value);
            return line && line != rec ? val_get_text(line) : nullptr;
        }
        return far_as<char>(l->text);
    }
    if (q_is_text(v)) {
        if (v->size <= 8) return reinterpret_cast<char*>(v->data);
        // A stored long text names its record, not memory: it has no characters until loaded.
        quax* base = q_is_heap(v) ? v : (v->kind & QK_INDIRECT) ? q_target(v) : nullptr;
        return base ? q_payload(base) : nullptr;
    }
    if (q_is_int(v)) {
        // As "%ld" writes it, without a formatter on the path of every number shown as a text.
        int64_t n = q_int(v);
        uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
        char* end = number_text + sizeof number_text - 1;
        char* p = end;
        *p = 0;
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (n < 0) *--p = '-';
        std::memmove(number_text, p, static_cast<size_t>(end - p) + 1);
        return number_text;
    }
    if (q_is_double(v)) return double_text(q_double(v));
    return nullptr;
}

extern "C" char* qtos(quax* v) {
    if (v && v->size > 8 && !q_is_heap(v)) v = val_resolve(v);
    return val_get_text(v);
}

// A member reference stands for the member it names.
static quax* member_target(quax* v) {
    if (v && q_is_record(v) && v->size > QS_RECORD) return val_resolve(v);
    return v;
}

int32_t val_get_int(quax* v) {
    v = member_target(v);
    if (q_is_null(v)) return 0;
    if (q_is_int(v)) return q_int(v);
    return read_decimal(qtos(v));
}

extern "C" int16_t qtoi(quax* v) { return static_cast<int16_t>(val_get_int(v)); }

double val_get_double(quax* v) {
    v = member_target(v);
    if (q_is_null(v)) return 0.0;
    if (q_is_double(v)) return q_double(v);
    const char* s = qtos(v);
    return util_read_double(s);
}

// --- Copying and comparing -----------------------------------------------------------------------

quax* val_result_ring::keep(quax* v) {
    if (q_is_null(v)) return nullptr;
    quax* slot = &slots[next++ % 16];
    quaxcpy(slot, v);
    return slot;
}

extern "C" void quaxcpy(quax* dest, const quax* src) {
    if (!dest || dest == src) return;
    if (!src) {
        std::memset(dest, 0, sizeof(quax));
        return;
    }
    std::memcpy(dest, src, sizeof(quax));
    dest->kind &= static_cast<uint8_t>(~(QK_ALLOCATED | QK_PERMANENT));
}

void rec_copy_address(void* dest, const void* src) {
    if (!dest) return;
    if (src)
        std::memmove(dest, src, sizeof(record_address));
    else
        std::memset(dest, 0, sizeof(record_address));
}

int val_equal(const quax* a, const quax* b) {
    if (!a || !b) return q_is_null(a) && q_is_null(b);
    return std::memcmp(a->data, b->data, 8) == 0 && a->size == b->size &&
           (a->kind & QK_IDENTITY) == (b->kind & QK_IDENTITY);
}

extern "C" void qcpy(quax* dest, quax* v) {
    if (!dest) return;
    if (q_is_record(dest)) {
        bool was = val_no_follow;
        val_no_follow = true;
        quax* member = val_resolve_member("cna", dest);
        val_no_follow = was;
        if (!member) member = val_last_member;
        if (!member) return;
        dest = member;
    }
    if (v && q_is_record(v)) v = val_resolve_member("a", v);
    quax* replaced = nullptr;
    if (q_is_record(dest) && (dest->kind & (QK_INDIRECT | QK_STORED))) {
        quax* old = val_get_record(dest);
        if (!v || text_get_top(v) != text_get_top(old)) replaced = old;
    }
    quaxcpy(dest, v);
    if (replaced) store_delete_value(replaced);
}

extern "C" void qnearcpy(quax* dest, quax* v) { qcpy(dest, v); }

// --- Standard words ------------------------------------------------------------------------------

static constexpr const char* std_word_texts[std_count] = {
    "1", "hash", "key", "quax", "class", "parent", "else", "fnc", "prc", "esc_key",
};

void val_init_standard_words() {
    for (int i = 0; i < std_count; i++) {
        quax* w = i == std_true ? itoq(1) : val_intern_word(std_word_texts[i]);
        if (w) w->kind |= QK_PERMANENT;
        std_words[i] = w;
    }
    // The built-ins are registered while the caches are still being built, so their words and
    // table entries are permanent too.
    qmethodload();
}
