// Keys and rules (see keyrule.h): the Key and Rule built-ins over the index of the current file.
#include "lang/keyrule.h"
#include <cstring>
#include <string>
#include "core/index.h"
#include "lang/element.h"

namespace {

enum rule_op : char { OP_ADD = 'a', OP_FIND = 'f', OP_NEXT = 'n', OP_PREVIOUS = 'p', OP_DELETE = 'd' };

// The parts of an index entry as a rule object holds them. A value part that the object does not
// hold is not given (null), so that it leaves the cleared entry's bytes and does not count in the
// match length of a delete.
struct rule_parts {
    bool keys;
    uint8_t kind;
    int16_t priority;
    int16_t match;
    bool found_before;
    quax obj, att, val, ptr;
    bool has_obj, has_att, has_val, has_ptr, has_str;
    std::string str;

    quax* obj_part() { return has_obj ? &obj : nullptr; }
    quax* att_part() { return has_att ? &att : nullptr; }
    quax* val_part() { return has_val ? &val : nullptr; }
    quax* ptr_part() { return has_ptr ? &ptr : nullptr; }
    const char* str_part() const { return has_str ? str.c_str() : nullptr; }
};

// A member read with strict element access, copied so that key building works on our copy.
bool read_value(quax* rule, const char* member, quax* out) {
    quax* v = qgetqptr(rule, member);
    if (q_is_null(v)) return false;
    quaxcpy(out, v);
    return true;
}

int16_t read_int(quax* rule, const char* member) { return qtoi(qgetqptr(rule, member)); }

rule_parts read_parts(quax* rule, bool keys) {
    rule_parts p{};
    p.keys = keys;
    p.has_obj = read_value(rule, "obj", &p.obj);
    const int16_t type = read_int(rule, "type");
    p.has_ptr = read_value(rule, "ptr", &p.ptr);
    if (keys) {
        // qtos of a number writes a shared buffer: the text is kept apart at once.
        const char* t = qtos(qgetqptr(rule, "str"));
        p.has_str = t != nullptr;
        if (t) p.str = t;
        p.kind = static_cast<uint8_t>(type | IDX_KEY_KIND);
        p.priority = 0;
    } else {
        p.has_att = read_value(rule, "att", &p.att);
        p.has_val = read_value(rule, "val", &p.val);
        p.priority = read_int(rule, "prob");
        p.kind = static_cast<uint8_t>(type);
    }
    p.match = read_int(rule, "klen");
    p.found_before = read_int(rule, "fnd") != 0;
    return p;
}

// The entry found goes back into the object, so that a next or previous step goes on from it.
void write_found(quax* rule, const rule_parts& p, index_entry* e) {
    class_put_value(idx_get_obj(e), "obj", rule);
    class_put_value(idx_get_ptr(e), "ptr", rule);
    if (p.keys) {
        const char* t = idx_get_str(e);
        class_put_string(std::string(t, strnlen(t, IDX_TEXT_MAX + 1)).c_str(), "str", rule);
    } else {
        class_put_value(idx_get_att(e), "att", rule);
        class_put_value(idx_get_val(e), "val", rule);
        class_put_int(idx_get_prob(e), "prob", rule);
    }
}

// The entry is the one the key object holds from its last find or step.
bool is_last_found(const rule_parts& p, index_entry* e) {
    const char* t = idx_get_str(e);
    const std::string found(t, strnlen(t, IDX_TEXT_MAX + 1));
    quax* obj = idx_get_obj(e);
    quax* ptr = idx_get_ptr(e);
    return p.has_str && found == p.str && p.has_obj && obj && val_equal(obj, &p.obj) &&
           p.has_ptr && ptr && val_equal(ptr, &p.ptr);
}

char operation_letter(const char* operation, bool* keys) {
    if (!operation) return OP_DELETE;
    *keys = operation[0] == 'k' || operation[0] == 'K';
    const size_t at = *keys ? 3 : 4;
    if (std::strlen(operation) <= at) return OP_DELETE;
    switch (operation[at] | 0x20) {
    case 'a': return OP_ADD;
    case 'f': return OP_FIND;
    case 'n': return OP_NEXT;
    case 'p': return OP_PREVIOUS;
    default: return OP_DELETE;
    }
}

} // namespace

quax* rule_dispatch(const char* operation, quax* rule) {
    quax* s = val_resolve(rule);
    if (!s || !q_is_record(s)) return nullptr;
    bool keys = false;
    const char op = operation_letter(operation, &keys);
    rule_parts p = read_parts(s, keys);
    index_entry e;
    idx_clear_entry(&e);
    if (op == OP_ADD) {
        idx_insert(p.kind, p.priority, &e, p.obj_part(), p.att_part(), p.str_part(), p.val_part(),
                   p.ptr_part());
        return s;
    }
    quax* hit;
    if (op == OP_DELETE) {
        hit = idx_delete(p.kind, p.priority, &e, p.obj_part(), p.att_part(), p.str_part(),
                         p.val_part(), p.ptr_part());
    } else {
        uint8_t mode = IDX_EXACT;
        if (p.found_before && op == OP_NEXT) mode = IDX_NEXT;
        if (p.found_before && op == OP_PREVIOUS) mode = IDX_PREVIOUS;
        hit = idx_search(p.kind, p.priority, &e, p.obj_part(), p.att_part(), p.str_part(),
                         p.val_part(), p.ptr_part(), mode, p.match);
        // The keys of indexed elements carry a priority that a key object does not hold, so the
        // key searched for sorts before the one last found and a step would find it again: the
        // step then goes on from that entry with its own priority.
        if (hit && p.keys && mode != IDX_EXACT && idx_get_prob(&e) != p.priority &&
            is_last_found(p, &e)) {
            const int16_t own = idx_get_prob(&e);
            idx_clear_entry(&e);
            hit = idx_search(p.kind, own, &e, p.obj_part(), p.att_part(), p.str_part(),
                             p.val_part(), p.ptr_part(), mode, p.match);
        }
        if (hit) write_found(s, p, &e);
    }
    class_put_int(hit ? 1 : 0, "fnd", s);
    return s;
}

quax* key_builtin_add(quax* rule) { return rule_dispatch("keyadd", rule); }
quax* key_builtin_del(quax* rule) { return rule_dispatch("keydel", rule); }
quax* key_builtin_find(quax* rule) { return rule_dispatch("keyfind", rule); }
quax* key_builtin_next(quax* rule) { return rule_dispatch("keynext", rule); }
quax* key_builtin_prev(quax* rule) { return rule_dispatch("keyprev", rule); }
quax* rule_builtin_add(quax* rule) { return rule_dispatch("ruleadd", rule); }
quax* rule_builtin_del(quax* rule) { return rule_dispatch("ruledel", rule); }
quax* rule_builtin_find(quax* rule) { return rule_dispatch("rulefind", rule); }
quax* rule_builtin_next(quax* rule) { return rule_dispatch("rulenext", rule); }
quax* rule_builtin_prev(quax* rule) { return rule_dispatch("ruleprev", rule); }
