// Classes, their elements and parents, and method lookup through parents.
#include "lang/class.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "core/error.h"
#include "core/job.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/builtin.h"
#include "lang/parse.h"
#include "lang/text.h"

namespace {

// The one-entry class cache: the last name found (lower-cased) and its line.
std::string cached_name;
// This points at the line itself, not at a copy, so class_clear_cache has to run whenever class
// lines may move or be replaced. Otherwise class_find would go on returning the old address.
quax* cached_line = nullptr;

// The classes met on one walk through parents.
using met_list = std::vector<quax*>;

// Only A to Z are folded, by adding 32; other bytes stay as they are. A value without text gives
// an empty string.
std::string lower_text(quax* v) {
    const char* t = qtos(v);
    std::string s = t ? t : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool names_default(quax* name) { return lower_text(name) == "quax"; }

// A null line counts as the default class, so callers for which null means "not found" must test
// for it first, as has_element does. A record is judged by the value of its word 0.
bool is_default_line(quax* line) {
    if (!line || line == val_word(std_quax)) return true;
    if (!q_is_record(line)) return false;
    quax* name = word_get(0, 'v', line);
    return name && names_default(name);
}

// The words of a class text, line by line: from word 1 on the first line and from word 0 on
// the following ones; single punctuation characters skipped, '|' ending a line's scan. The visit
// returns true to stop.
template <typename Visit> bool each_class_word(quax* class_line, Visit visit) {
    bool first = true;
    for (quax* line = class_line; line; line = text_get_next(line), first = false) {
        word_parse_line(true, line);
        quax* h = line_value(line);
        if (!h) break;
        line_record* r = line_of(h);
        word_entry* e = line_entries(r);
        for (int i = first ? 1 : 0; e && i < r->count; i++) {
            const char* t = qtos(&e[i].value);
            const size_t n = t ? std::strlen(t) : 0;
            // This leaves only the current line's scan; the outer loop still goes on to the next
            // line of the class text.
            if (n == 1 && t[0] == '|') break;
            if (n == 1 && !word_is_char(static_cast<uint8_t>(t[0]))) continue;
            if (visit(&e[i])) return true;
        }
    }
    return false;
}

bool is_parent_word(const word_entry* e) {
    return val_equal(&e->name, val_word(std_parent)) != 0;
}

// The class line of a parent word, unless the walk met it before.
quax* parent_line(word_entry* e, met_list& met) {
    quax* line = class_find(0, &e->value);
    // The default class word is no record, so it is passed on without entering the met list; it
    // has no parents and cannot form a cycle.
    if (!line || !q_is_record(line)) return line;
    if (std::find(met.begin(), met.end(), line) != met.end()) return nullptr;
    met.push_back(line);
    return line;
}

// Words are tried in written order and a parent is searched where its word stands. With "class:b
// parent:a x", a search for x goes through a before it reaches b's own x, which decides whose
// class part out receives.
int has_element(quax* out, const std::string& sought, quax* class_line, met_list& met) {
    if (!class_line) return 0;
    // The default class owns every element name, so a class with the default class as parent has
    // any element. Nothing is written to out in this case.
    if (is_default_line(class_line)) return 1;
    if (!q_is_record(class_line)) return 0;
    return each_class_word(class_line, [&](word_entry* e) {
        if (is_parent_word(e)) {
            quax* parent = parent_line(e, met);
            return parent && has_element(out, sought, parent, met) != 0;
        }
        const char* t = qtos(&e->value);
        if (!t || std::strlen(t) != sought.size() || util_compare_text_nocase(t, sought.c_str()))
            return false;
        if (out && q_is_null(out)) quaxcpy(out, &e->name);
        return true;
    });
}

// The parent names of a class line, in order.
std::vector<quax*> parents_of(quax* class_line) {
    std::vector<quax*> names;
    if (!class_line || !q_is_record(class_line) || is_default_line(class_line)) return names;
    each_class_word(class_line, [&](word_entry* e) {
        if (is_parent_word(e)) names.push_back(&e->value);
        // Returning false keeps the scan going, so every parent is collected and not just the
        // first.
        return false;
    });
    return names;
}

quax* find_through_parents(quax* class_line, quax* method_value, met_list& met) {
    const std::vector<quax*> parents = parents_of(class_line);
    // All direct parents are tried before any ancestor. With "parent:a parent:b", b's own method
    // wins over one that a merely inherits.
    for (quax* p : parents)
        if (quax* text = method_find_in_files(p, method_value)) return text;
    for (quax* p : parents) {
        quax* line = class_find(0, p);
        if (!line || !q_is_record(line)) continue;
        // This also skips an ancestor shared by two parents, whose earlier search has already
        // found nothing.
        if (std::find(met.begin(), met.end(), line) != met.end()) continue; // a cycle
        met.push_back(line);
        if (quax* text = find_through_parents(line, method_value, met)) return text;
    }
    return nullptr;
}

} // namespace

void class_clear_cache() {
    cached_name.clear();
    cached_line = nullptr;
}

quax* class_find(int quiet, quax* name) {
    if (!name || name->kind == 0) return nullptr;
    if (names_default(name)) return val_word(std_quax);
    const std::string key = lower_text(name);
    if (!key.empty() && key == cached_name && cached_line) return cached_line;
    // A declared class takes precedence over one of the same name in the data files. A failed
    // search is not cached, so the next call looks again.
    quax* line = class_find_declared(name);
    if (!line) line = method_find_in_files(val_word(std_class), name);
    if (line) {
        cached_name = key;
        cached_line = line;
        return line;
    }
    if (quiet != 1) err_raise(708, "Can't find Class:", qtos(name));
    return nullptr;
}

quax* class_ref_resolve(quax* name, quax*) { return class_find(0, name); }

quax* class_of_structure(word_entry* entry) {
    return entry ? class_ref_resolve(&entry->name, &entry->value) : nullptr;
}

quax* class_parent_name(word_entry* entry) {
    if (!entry) return nullptr;
    quax* line = class_find(0, &entry->value);
    if (!line || !q_is_record(line)) return line;
    word_parse_line(true, line);
    return word_get(0, 'v', line);
}

int class_has_element(quax* out, quax* element, quax* class_line) {
    std::string sought = element && element->kind ? lower_text(element) : std::string("quax");
    met_list met;
    // The starting line counts as met, so a chain a, b, a ends when b names a again.
    if (class_line && q_is_record(class_line)) met.push_back(class_line);
    return has_element(out, sought, class_line, met);
}

quax* method_find_in_files(quax* class_value, quax* method_value) {
    if (!method_value || method_value->kind == 0 || !job_slot_current) return nullptr;
    if (!class_value || class_value->kind == 0) class_value = val_word(std_quax);
    // The lookup works on the job's current file, so the loop changes file_number for each file
    // and the caller's number is put back afterwards.
    const int16_t saved_file = job_slot_current->file_number;
    const bool was_parsing = state_has(parsing);
    state_set(parsing);
    quax* text = nullptr;
    const int16_t last = rec_file_counter();
    for (int16_t f = 2; f <= last && !text; f++) {
        job_slot_current->file_number = f;
        text = method_lookup(class_value, method_value);
    }
    job_slot_current->file_number = saved_file;
    // The flag is cleared only if this call set it, so a caller that was already parsing keeps its
    // state.
    if (!was_parsing) state_clear(parsing);
    return text;
}

quax* method_find(quax* class_value, quax* method_value) {
    if (quax* text = method_find_in_files(class_value, method_value)) return text;
    if (!class_value || class_value->kind == 0) return nullptr;
    // An unknown starting class quietly gives null, whereas an unknown parent met later raises
    // error 708, because find_through_parents looks it up with quiet 0.
    quax* line = class_find(1, class_value);
    if (!line || !q_is_record(line)) return nullptr;
    met_list met{line};
    return find_through_parents(line, method_value, met);
}
