// Stand-in for element access and the class finder until the classes land: an element is found
// by name among the structure's entries from entry 1 on and appended when missing (every class
// accepts every name), and every class is
// known by its name alone. Weak, so the real ones replace it.
#include <string>
#include <strings.h>
#include "core/line.h"
#include "core/value.h"
#include "lang/expression.h"
#include "lang/text.h"

[[gnu::weak]] word_entry* element_get(quax* structure, quax* name, quax*) {
    quax* s = line_value(qmemptr(structure));
    line_record* r = s ? line_of(s) : nullptr;
    const char* want = qtos(name);
    if (!r || !r->count || !want) return nullptr;
    std::string key = want;
    for (int i = 1; i < r->count; i++) {
        const char* t = qtos(&line_entries(r)[i].name);
        if (t && strcasecmp(t, key.c_str()) == 0) return line_entries(r) + i;
    }
    if (r->count == 2 && q_is_null(&line_entries(r)[1].value) && q_is_null(&line_entries(r)[1].name)) {
        word_set_entry(line_entries(r) + 1, nullptr, stoq(key.c_str()));
        return line_entries(r) + 1;
    }
    if (r->count >= r->capacity && !store_grow_record(s, static_cast<uint16_t>(r->capacity + 4))) return nullptr;
    r = line_of(s);
    word_entry* e = line_entries(r) + r->count++;
    word_set_entry(e, nullptr, stoq(key.c_str()));
    r->flags |= LR_CHANGED;
    return e;
}

// Every class exists: its definition line is the bare declaration of its name.
[[gnu::weak]] quax* class_find(int, quax* name) {
    const char* t = qtos(name);
    if (!t || !*t) return nullptr;
    return text_append_line((std::string("class:") + t).c_str(), nullptr);
}
