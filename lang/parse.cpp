// The tokenizer that cuts a line's text into word entries, and the readers of single words.
#include "lang/parse.h"
#include <cstring>
#include <string>
#include "core/job.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store_stub.h"
#include "core/util.h"
#include "core/value.h"
#include "lang/array.h"
#include "lang/text.h"

// What word_type asks of the built-in table and of the method finder.
struct builtin_hit;
int builtin_lookup(quax* class_value, quax* method_value, builtin_hit* out);
quax* method_find(quax* class_value, quax* method_value);

// Parse state, valid only inside word_parse_line.
static quax* parse_line;       // the line being parsed (its record value)
static char* parse_copy;       // start of its working copy
static bool parse_full;        // the line reached the entry limit: later words are dropped

static constexpr const char* kind_names[] = {"quax", "string", "punctuation", "function", "method",
                                             "number"};

const char* word_kind_name(int kind) {
    return kind >= WORD_PLAIN && kind <= WORD_NUMBER ? kind_names[kind - 1] : nullptr;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A-Z, a-z and the digits, whatever the host's locale says of other bytes.
static bool is_alnum(uint8_t c) {
    return is_digit(static_cast<char>(c)) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool word_is_char(uint8_t c) { return c < 0x20 || c > 0x7E || is_alnum(c) || c == '_'; }

int word_add_entry(char* value_start, char* value_end, char* class_start, uint8_t flags) {
    if (parse_full) return 0;
    quax* line = parse_line;
    line_record* r = line_of(line);
    if (r->count >= r->capacity) {
        uint16_t want = static_cast<uint16_t>(r->capacity + 4);
        if (r->capacity < LINE_MAX_ENTRIES && want > LINE_MAX_ENTRIES) want = LINE_MAX_ENTRIES;
        if (!store_grow_record(line, want)) {
            parse_full = true;
            return 0;
        }
    }
    const char kept = *value_end;
    *value_end = 0;
    quax* value = val_from_text(value_start);
    *value_end = kept;
    quax* name = nullptr;
    if (class_start) {
        if (!state_has(numbers_recognised))
            for (char* c = class_start; *c; ++c)
                if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c + 32);
        name = val_from_text(class_start);
    }
    // Long words are saved so that the entry refers to a stored copy.
    if (value && value->size > 8) store_save_value(value);
    if (name && name->size > 8) store_save_value(name);

    word_entry* e = line_entries(r) + r->count;
    quaxcpy(&e->value, value);
    quaxcpy(&e->name, name);
    const long column = (class_start ? class_start : value_start) - parse_copy;
    e->column = static_cast<uint8_t>(column > 255 ? 255 : column);
    if (q_is_null(&e->value) || (e->value.kind & QK_NUMBER)) flags |= WE_LITERAL;
    e->flags = flags;
    r->count++;
    return 1;
}

// Emits a literal word with number recognition off for the call.
static void add_unnumbered(char* start, char* end, char* class_start, uint8_t flags) {
    const bool numbers = state_has(numbers_recognised);
    state_clear(numbers_recognised);
    word_add_entry(start, end, class_start, flags);
    if (numbers) state_set(numbers_recognised);
}

static void tokenize(char* w) {
    const char* const line_start = w;
    char* p = w;
    while (*p == ' ') ++p;
    const char* const first = p;
    char* start = p;          // the pending word
    char* cls = nullptr;      // a pending class part (NUL-terminated where its colon was)
    uint8_t comment = 0;      // WE_LITERAL once a comment bar was met
    auto flush = [&] {
        if (p > start) {
            word_add_entry(start, p, cls, comment);
            cls = nullptr;
        }
    };
    for (;;) {
        const char c = *p;
        if (c == 0) {
            if (p > start || cls) word_add_entry(start, p, cls, comment);
            return;
        }
        if (c == ' ') {
            flush();
            while (*p == ' ') ++p;
            start = p;
            continue;
        }
        if (c == ':' && !cls) {
            *p = 0;
            cls = start;
            start = ++p;
            continue;
        }
        if (c == ':') { // a second colon belongs to the word: «a:b:c» is «a» and «b:c»
            ++p;
            continue;
        }
        if (c == '"' || c == '\'') {
            flush();
            char* close = std::strchr(p + 1, c);
            char* end = close ? close : p + std::strlen(p);
            add_unnumbered(p + 1, end, cls, WE_LITERAL);
            cls = nullptr;
            p = close ? close + 1 : end;
            start = p;
            continue;
        }
        if (c == '{') {
            flush();
            int depth = 0;
            char* q = p;
            for (; *q; ++q) {
                if (*q == '{') ++depth;
                else if (*q == '}' && --depth == 0) break;
            }
            add_unnumbered(p, q, cls, comment);
            cls = nullptr;
            p = *q ? q + 1 : q;
            start = p;
            continue;
        }
        const uint8_t next = static_cast<uint8_t>(p[1]);
        if (word_is_char(static_cast<uint8_t>(c)) ||
            ((c == '.' || c == '\\') && next && word_is_char(next))) {
            ++p;
            continue;
        }
        if ((c == '+' || c == '-') && is_digit(p[1])) {
            // An exponent sign: «12e+5» is one word, «2e+5» is not.
            if (p - start > 2 && (p[-1] == 'e' || p[-1] == 'E') && is_digit(p[-2])) {
                ++p;
                continue;
            }
            // A number sign: «x = -5» has the word «-5», «x-5» three words.
            // A colon cut out for a class part reads as NUL here: no sign follows it either.
            const char before = p > line_start ? p[-1] : 0;
            if (p == start && (p == first || before == ' ' || before == ',' || before == '=' ||
                               before == '(')) {
                ++p;
                continue;
            }
        }
        flush();
        word_add_entry(p, p + 1, nullptr, comment);
        if (c == '|') {
            comment = WE_LITERAL;
            state_clear(numbers_recognised);
        }
        start = ++p;
    }
}

void word_parse_line(bool numbers, quax* line) {
    quax* h = line_value(line);
    if (!h) return;
    line_record* r = line_of(h);
    const char* text = line_text(r);
    if (!text || r->entries) return;

    const uint16_t saved = interpreter_state & (numbers_recognised | parsing);
    quax* const saved_line = parse_line;
    char* const saved_copy = parse_copy;
    const bool saved_full = parse_full;
    if (numbers) state_set(numbers_recognised);
    else state_clear(numbers_recognised);
    state_set(parsing);

    // Long words are saved in the line's own file.
    int16_t file;
    std::memcpy(&file, h->data + 6, 2);
    job_slot* job = file ? job_slot_current : nullptr;
    const int16_t saved_file = job ? job->file_number : 0;
    if (job) job->file_number = file;

    std::string copy(text);
    parse_line = h;
    parse_copy = copy.data();
    parse_full = false;
    tokenize(copy.data());

    parse_line = saved_line;
    parse_copy = saved_copy;
    parse_full = saved_full;
    if (job) job->file_number = saved_file;
    state_clear(numbers_recognised | parsing);
    state_set(saved);
}

void word_drop_entries(quax* line) {
    quax* h = line_value(line);
    if (!h) return;
    line_record* r = line_of(h);
    if (!(r->flags & LR_TEXT_LINE)) return;
    if (word_entry* e = line_entries(r)) mem_far_free(e, "TCW");
    r->entries = FAR_NULL;
    r->flags &= static_cast<uint16_t>(~LR_PREPARED);
    r->capacity = 0;
    r->cursor = 0;
    r->count = 0;
}

void word_ensure_parsed(quax* line) {
    quax* h = line_value(line);
    if (!h) return;
    line_record* r = line_of(h);
    if (r->flags & LR_PREPARED) word_drop_entries(h);
    if (r->text && !r->entries) word_parse_line(false, h);
}

int word_kind_of(word_entry* e) {
    if (!e) return 0;
    if (e->flags & WE_LITERAL) return (e->value.kind & QK_NUMBER) ? WORD_NUMBER : WORD_STRING;
    const char* t = qtos(&e->value);
    const size_t n = t ? std::strlen(t) : 0;
    if (n <= 1) return n == 1 && is_alnum(static_cast<uint8_t>(t[0])) ? WORD_PLAIN : WORD_PUNCT;
    if (builtin_lookup(&e->name, &e->value, nullptr)) return WORD_FUNCTION;
    if (method_find(nullptr, &e->value)) return WORD_METHOD;
    return WORD_PLAIN;
}

quax* word_type(char selector, word_entry* e) {
    const int kind = word_kind_of(e);
    if (!kind) return nullptr;
    return selector == 'T' ? itoq(kind) : stoq(word_kind_name(kind));
}

quax* word_get(int index, char selector, quax* v) {
    if (index < 0 || q_is_null(v)) return nullptr;
    if (!q_is_record(v)) {
        // Read as a one-line text made for the call. A place inside it would not outlive the
        // call, so V and C give nothing here.
        if (selector == 'V' || selector == 'C') return nullptr;
        quax* temp = text_append_line(qtos(v), nullptr);
        quax* result = word_get(index, selector, temp);
        store_free_value(temp);
        return result;
    }
    if (v->kind & QK_SUB) {
        int32_t i = index;
        v = arr_locate_element(&i, v, nullptr);
        index = i;
        if (!v) return nullptr;
    }
    quax* h = line_value(v);
    if (!h) return nullptr;
    word_ensure_parsed(h);
    word_entry* e = line_entry(h, index);
    if (!e) return nullptr;
    switch (selector) {
    case 'v': return qmemptr(&e->value);
    case 'c': return qmemptr(&e->name);
    case 'V': return &e->value;
    case 'C': return &e->name;
    case 't':
    case 'T': return word_type(selector, e);
    default: return nullptr;
    }
}

word_entry* word_find_entry(int start, char selector, quax* name, quax* line) {
    quax* h = line_value(line);
    if (!h) return nullptr;
    line_record* r = line_of(h);
    if (r->text && !r->entries) word_parse_line(false, h);
    const char* t = qtos(name);
    const std::string sought = t ? t : "";
    word_entry* e = line_entries(r);
    int i = start < 0 ? 0 : start;
    for (; e && i < r->count; ++i) {
        const char* have = qtos(selector == 'c' ? &e[i].name : &e[i].value);
        if (!have) have = "";
        if (std::strlen(have) == sought.size() && util_compare_text_nocase(have, sought.c_str()) == 0)
            break;
    }
    if (i > r->count) i = r->count;
    r->cursor = static_cast<uint16_t>(i);
    return e ? e + i : nullptr;
}
