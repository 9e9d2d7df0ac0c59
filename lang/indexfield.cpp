// Indexed fields of structures (see indexfield.h): the keys of stored objects and Struct:Find,
// Struct:Next and Struct:Prev over them.
#include "lang/indexfield.h"
#include <cstring>
#include <optional>
#include <vector>
#include "core/index.h"
#include "core/line.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/recformat.h"
#include "core/store.h"
#include "core/store_seams.h"
#include "core/util.h"
#include "lang/class.h"
#include "lang/parse.h"
#include "lang/text.h"

namespace {

constexpr uint8_t FIELD_KIND = IDX_KEY_KIND | 0x01; // kind of indexed element 0
constexpr int FIELD_MAX = 0xFF - FIELD_KIND;        // the last element number a kind byte holds
constexpr size_t NAME_MAX = 79;

using text = std::optional<std::string>;

std::string lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// The text of a value (resolved), kept apart from the shared number buffer.
text text_of(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    if (!t) return std::nullopt;
    return std::string(t);
}

bool is_default_class(const std::string& name) { return name.empty() || lower(name.c_str()) == "quax"; }

// The class name of a structure: the class part of entry 0.
std::string class_name_of(quax* h) {
    word_entry* e0 = line_entry(h, 0);
    const char* t = e0 ? qtos(&e0->name) : nullptr;
    return t ? t : "";
}

// The element of that name among entries 1 .. count - 1, or null.
word_entry* find_element(word_entry* e, int count, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; e && i < count; i++) {
        const char* have = qtos(&e[i].name);
        if (have && std::strlen(have) == n && util_compare_text_nocase(have, name) == 0) return &e[i];
    }
    return nullptr;
}

// The class name as the keys hold it: lower case, so that "Person" and "person" are one class.
quax class_word(const char* class_name) {
    quax w{};
    quaxcpy(&w, stoq(lower(class_name).c_str()));
    return w;
}

// A reference to the object as the ptr part of its keys.
quax object_ref(quax* object) {
    quax r{};
    quaxcpy(&r, object);
    if (r.size > QS_RECORD) r.size = QS_RECORD;
    return r;
}

// Two values of key parts in value form name the same thing: a long value by its record, a short
// one by its bytes.
bool same_part(const quax* a, const quax* b) {
    if ((a->kind & QK_IDENTITY) != (b->kind & QK_IDENTITY) || a->size != b->size) return false;
    if (a->size > 8) return q_int(a) == q_int(b);
    return std::memcmp(a->data, b->data, a->size) == 0;
}

// The entry found is a key of the class (a search matches only a prefix of a short class name,
// so "persons" would pass for "person").
bool of_class(index_entry* e, const quax* cls) {
    quax* obj = idx_get_obj(e);
    return obj && same_part(obj, cls);
}

// The object may have keys: stored in a data file, and no array, text line, frame or record held
// only in memory.
bool is_indexed(quax* h) {
    if (!h || !q_is_record(h) || h->size != QS_RECORD) return false;
    if (h->kind & (QK_SUB | QK_INDIRECT)) return false;
    if (store_file_number(h) < 2 || store_record_number(h) == 0) return false;
    line_record* r = line_of(h);
    return !(r->flags & (LR_TEXT_LINE | LR_FRAME)) && r->count >= 1 && line_entries(r);
}

// The names of the indexed elements of a class, in order.
std::vector<std::string> index_fields(quax* class_name) {
    std::vector<std::string> names;
    std::string name;
    while (rule_index_field(&name, static_cast<int>(names.size()), class_name)) names.push_back(name);
    return names;
}

// The element texts of the object's stored copy: the record read again from its file, its
// entries readied as the loader readies them. False when the record is not a readable structure.
bool stored_texts(quax* h, const std::vector<std::string>& fields, std::vector<text>* out) {
    record_address a = q_addr(h);
    a.line = 0;
    uint8_t* buf = store_buffer();
    if (!buf) return false;
    // Read as it lies: a record that holds no structure (the placeholder a nested store writes
    // first) is no stored copy, and no error.
    std::memset(buf, 0, STORE_BUFFER);
    rec_read(static_cast<uint16_t>(STORE_BUFFER), false, &a, buf);
    record_header head;
    std::memcpy(&head, buf, sizeof head);
    line_record stored{};
    std::memcpy(&stored, buf + STORE_HEAD, LINE_STORED_HEAD);
    const uint32_t entries = uint32_t{stored.count} * sizeof(word_entry);
    if (head.mark != STORE_MARK || !(head.kind & QK_RECORD) || head.length > STORE_BUFFER ||
        stored.count > LINE_MAX_ENTRIES || STORE_ENTRIES_AT + entries > head.length)
        return false;
    auto* e = entries ? static_cast<word_entry*>(mem_far_alloc(entries, "PWRD", buf + STORE_ENTRIES_AT))
                      : nullptr;
    if (entries && !e) return false;
    for (int i = 0; i < stored.count; i++) store_prepare_entry(h, &e[i]);
    for (const std::string& f : fields) {
        word_entry* x = find_element(e, stored.count, f.c_str());
        out->push_back(x ? text_of(&x->value) : std::nullopt);
    }
    if (e) mem_far_free(e, "PWRD");
    return true;
}

std::vector<text> resident_texts(quax* h, const std::vector<std::string>& fields) {
    std::vector<text> out;
    for (const std::string& f : fields) {
        line_record* r = line_of(h);
        word_entry* x = find_element(line_entries(r), r->count, f.c_str());
        out.push_back(x ? text_of(&x->value) : std::nullopt);
    }
    return out;
}

bool differ(const text& a, const text& b) {
    return util_compare_text_nocase(a ? a->c_str() : "", b ? b->c_str() : "") != 0;
}

// The key text as the index keeps it: the first 19 characters, lower-cased.
std::string key_text(const char* t) { return lower(std::string(t, strnlen(t, IDX_TEXT_MAX)).c_str()); }

} // namespace

bool rule_index_field(std::string* name, int n, quax* class_name) {
    const text cls = text_of(class_name);
    if (!cls || is_default_class(*cls) || n < 0) return false;
    quax* line = class_find(1, class_name);
    if (!line || !q_is_record(line)) return false;
    int k = 0;
    for (; line; line = text_get_next(line)) {
        word_parse_line(true, line);
        quax* h = line_value(line);
        line_record* r = h ? line_of(h) : nullptr;
        word_entry* e = r ? line_entries(r) : nullptr;
        for (int i = 0; e && i < r->count; i++) {
            const char* value = qtos(&e[i].value);
            if (value && std::strcmp(value, "|") == 0) break; // the rest of the line is a comment
            const char* part = qtos(&e[i].name);
            if (!part || util_compare_text_nocase(part, "index") != 0 || !value) continue;
            if (k++ == n) {
                *name = std::string(value, strnlen(value, NAME_MAX));
                return true;
            }
        }
    }
    return false;
}

bool rule_field_value(std::string* out, const char* element, quax* value) {
    if (!element || q_is_null(value)) return false;
    quax* h = q_is_record(value) ? line_value(value) : nullptr;
    line_record* r = h ? line_of(h) : nullptr;
    text t;
    if (r && !(r->flags & LR_TEXT_LINE) && line_entries(r)) {
        word_entry* x = find_element(line_entries(r), r->count, element);
        if (x) t = text_of(&x->value);
    } else {
        t = text_of(value);
    }
    if (!t) return false;
    *out = *t;
    return true;
}

bool rule_field_position(int* n, std::string* out, quax* class_name, quax* element, quax* value) {
    const text wanted = text_of(element);
    std::string name;
    std::string first;
    for (int k = 0; rule_index_field(&name, k, class_name); k++) {
        if (k == 0) first = name;
        if (!wanted || util_compare_text_nocase(name.c_str(), wanted->c_str()) == 0) {
            *n = k;
            return rule_field_value(out, name.c_str(), value);
        }
    }
    *n = 0;
    if (wanted) return rule_field_value(out, wanted->c_str(), value);
    return !first.empty() && rule_field_value(out, first.c_str(), value);
}

void rule_key_op(char op, int n, const char* class_name, const char* t, quax* object) {
    if (!t || !*t || !class_name || n < 0 || n > FIELD_MAX || !object) return;
    const auto kind = static_cast<uint8_t>(FIELD_KIND + n);
    quax cls = class_word(class_name);
    quax ptr = object_ref(object);
    index_entry e;
    idx_clear_entry(&e);
    if (op == 'a') {
        idx_insert(kind, IDX_SYSTEM_PRIORITY, &e, &cls, nullptr, t, nullptr, &ptr);
        return;
    }
    // A delete by the parts would take the lowest key that starts with the text, another object's
    // when this one's is missing: only the object's own key of exactly this text goes.
    if (!idx_search(kind, IDX_SYSTEM_PRIORITY, &e, &cls, nullptr, t, nullptr, &ptr, IDX_EXACT, 2)) return;
    const quax* found = idx_get_ptr(&e);
    if (!of_class(&e, &cls) || key_text(idx_get_str(&e)) != key_text(t) || !q_is_record(found) ||
        q_int(found) != store_record_number(object))
        return;
    idx_delete(kind, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void rule_update_object_keys(char mode, quax* object) {
    quax* h = object && q_is_heap(object) ? object : store_resident(object);
    if (!is_indexed(h)) return;
    const std::string cls = class_name_of(h);
    if (is_default_class(cls)) return;
    quax name{};
    quaxcpy(&name, stoq(cls.c_str()));
    const std::vector<std::string> fields = index_fields(&name);
    if (fields.empty()) return;
    store_file_switch in(store_file_number(h));
    std::vector<text> old_texts, new_texts;
    // Without a stored copy to go by, a rewrite has no old keys (a nested store wrote only a
    // placeholder), and a delete takes the keys of the texts the object holds now.
    if (mode != 'a' && !stored_texts(h, fields, &old_texts))
        old_texts = mode == 'd' ? resident_texts(h, fields) : std::vector<text>(fields.size());
    if (mode != 'd') new_texts = resident_texts(h, fields);
    for (size_t n = 0; n < fields.size(); n++) {
        const text none;
        const text& was = mode == 'a' ? none : old_texts[n];
        const text& now = mode == 'd' ? none : new_texts[n];
        if (mode != 'a' && (mode == 'd' || differ(was, now)))
            rule_key_op('d', static_cast<int>(n), cls.c_str(), was ? was->c_str() : nullptr, h);
        if (mode != 'd' && differ(was, now))
            rule_key_op('a', static_cast<int>(n), cls.c_str(), now ? now->c_str() : nullptr, h);
    }
}

quax* struct_search(char op, quax* class_name, quax* element, quax* value) {
    quax* v = q_is_null(value) ? nullptr : val_resolve(value);
    const text cls_name = text_of(class_name);
    quax* result = nullptr;
    int n = 0;
    std::string t;
    const bool has_text = cls_name && rule_field_position(&n, &t, class_name, element, v);
    if (cls_name && n <= FIELD_MAX) {
        const auto kind = static_cast<uint8_t>(FIELD_KIND + n);
        uint8_t mode = IDX_EXACT;
        if (v && op == 'n') mode = IDX_NEXT;
        if (v && op == 'p') mode = IDX_PREVIOUS;
        if (!v && op == 'p') {
            // From above every key text: the last key of the class and element.
            mode = IDX_PREVIOUS;
            t.assign(IDX_TEXT_MAX + 1, '\xFF');
        }
        quax cls = class_word(cls_name->c_str());
        // A structure places the search among equal texts; a text has no place of its own, so a
        // search from it starts before every object of that text.
        quax ptr{};
        const bool placed = v && q_is_record(v);
        if (placed) ptr = object_ref(v);
        index_entry e;
        idx_clear_entry(&e);
        const bool keyed = has_text || (!v && op == 'p');
        quax* hit = idx_search(kind, IDX_SYSTEM_PRIORITY, &e, &cls, nullptr, keyed ? t.c_str() : nullptr,
                               nullptr, placed ? &ptr : nullptr, mode, 1);
        if (hit && of_class(&e, &cls)) result = val_resolve(hit);
    }
    if (value && q_is_record(value) && value->size > QS_RECORD) qcpy(value, result);
    return result;
}

quax* struct_builtin_find(quax* class_name, quax* element, quax* value) {
    return struct_search('f', class_name, element, value);
}
quax* struct_builtin_next(quax* class_name, quax* element, quax* value) {
    return struct_search('n', class_name, element, value);
}
quax* struct_builtin_prev(quax* class_name, quax* element, quax* value) {
    return struct_search('p', class_name, element, value);
}
