// The class Str: substrings, searching, inserting, deleting, repeating, padding, the length and
// indent of a text, and writing a text to the current window.
#include "lang/string.h"
#include <algorithm>
#include <cstring>
#include <string>
#include "core/util.h"
#include "lang/text.h"
#include "window/window.h"

namespace {

// A text value holds at most one line of a text: a longer text is cut at the end of the line
// when it is made a value. Results are never built past that, so a count in the millions costs
// no more than one line, and what is cut is what the value would have lost anyway.
constexpr int64_t STR_RESULT_LIMIT = TEXT_LINE_BUFFER - 1;

quax* text_value(std::string& s) {
    if (static_cast<int64_t>(s.size()) > STR_RESULT_LIMIT) s.resize(STR_RESULT_LIMIT);
    return stoq(s.c_str());
}

// The length argument of the padding built-ins as the 16 bits spadtoq takes: 0 (null) outside
// the lengths a single text value can have.
int16_t pad_length(quax* length) {
    int32_t n = val_get_int(length);
    return static_cast<int16_t>(n >= 1 && n <= 254 ? n : 0);
}

} // namespace

str_copy str_text_copy(quax* v) {
    const char* t = qtos(v);
    return {t ? t : "", t != nullptr};
}

quax* string_dispatch(const char* op, quax* text, int32_t position, const char* insert,
                      int32_t count) {
    if (!op) return nullptr;
    std::string s = str_text_copy(text).s;
    const int64_t L = static_cast<int64_t>(s.size());
    int64_t c = count < 1 ? L + count + 1 : count;
    int64_t o = int64_t{position} - 1;
    if (o < 0) return nullptr;
    o = std::min(o, L);
    const size_t name_length = std::strlen(op);
    const char which = name_length > 8 ? op[8] : name_length == 8 ? op[6] : 0;
    const std::string ins = insert ? insert : "";
    switch (which) {
    case 'a': { // stringat: at most c characters from o
        if (c == 0) c = L - o;
        c = std::clamp<int64_t>(c, 0, L - o); // a count below -L asks for nothing
        std::string part = s.substr(static_cast<size_t>(o), static_cast<size_t>(c));
        return text_value(part);
    }
    case 'i': { // stringin: the position of the part, letters without case
        if (ins.empty()) return nullptr;
        const char* found = util_find_text_nocase(s.c_str(), ins.c_str());
        return found ? itoq(static_cast<int32_t>(found - s.c_str()) + 1) : nullptr;
    }
    case 'c': // stringatcut: the characters before o
        s.resize(static_cast<size_t>(o));
        return text_value(s);
    case 'd': // stringatdel: c characters gone from o
        if (c == 0 || o + c > L) c = L - o;
        if (c > 0) s.erase(static_cast<size_t>(o), static_cast<size_t>(c));
        return text_value(s);
    case 'p': // stringatput: the insert before o
        s.insert(static_cast<size_t>(o), ins);
        return text_value(s);
    case 's': { // stringatset: c copies of the insert before o
        std::string out = s.substr(0, static_cast<size_t>(o));
        for (int64_t i = 0;
             i < c && !ins.empty() && static_cast<int64_t>(out.size()) < STR_RESULT_LIMIT; i++)
            out += ins;
        if (static_cast<int64_t>(out.size()) < STR_RESULT_LIMIT)
            out.append(s, static_cast<size_t>(o));
        return text_value(out);
    }
    default:
        return nullptr;
    }
}

quax* string_scan_chars(const char* op, quax* text, quax* chars) {
    if (!op) return nullptr;
    const bool after = std::strlen(op) > 7 && (op[7] | 0x20) == 'f';
    str_copy t = str_text_copy(text);
    str_copy set = str_text_copy(chars);
    if (!t.present || !set.present) return nullptr;
    for (size_t i = 0; i < t.s.size(); i++) {
        const bool among = std::strchr(set.s.c_str(), t.s[i]) != nullptr;
        if (among != after) {
            std::string rest = t.s.substr(i);
            return text_value(rest);
        }
    }
    return nullptr;
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* str_builtin_at(quax* text, quax* position, quax* length) {
    return string_dispatch("stringat", text, val_get_int(position), nullptr, val_get_int(length));
}

quax* str_builtin_atcut(quax* text, quax* position) {
    return string_dispatch("stringatcut", text, val_get_int(position), nullptr, 0);
}

quax* str_builtin_atdel(quax* text, quax* position, quax* count) {
    return string_dispatch("stringatdel", text, val_get_int(position), nullptr, val_get_int(count));
}

quax* str_builtin_atput(quax* text, quax* position, quax* insert) {
    str_copy ins = str_text_copy(insert);
    return string_dispatch("stringatput", text, val_get_int(position),
                           ins.present ? ins.s.c_str() : nullptr, 0);
}

quax* str_builtin_atset(quax* text, quax* position, quax* insert, quax* count) {
    str_copy ins = str_text_copy(insert);
    return string_dispatch("stringatset", text, val_get_int(position),
                           ins.present ? ins.s.c_str() : nullptr, val_get_int(count));
}

quax* str_builtin_in(quax* text, quax* part) {
    str_copy p = str_text_copy(part);
    return string_dispatch("stringin", text, 1, p.present ? p.s.c_str() : nullptr, 0);
}

quax* str_builtin_aft(quax* text, quax* chars) {
    return string_scan_chars("stringafter", text, chars);
}

quax* str_builtin_atchar(quax* text, quax* chars) {
    return string_scan_chars("stringatchar", text, chars);
}

quax* str_builtin_len(quax* v) {
    return itoq(static_cast<int32_t>(util_text_length(qtos(v))));
}

quax* str_builtin_ind(quax* v) {
    const char* t = qtos(v);
    int32_t n = 0;
    while (t && t[n] == ' ')
        n++;
    return itoq(n);
}

quax* str_builtin_pad(quax* text, quax* length) {
    int16_t n = pad_length(length); // first: reading a number may reuse the text's buffer
    return spadtoq(n, ' ', qtos(text));
}

quax* str_builtin_npad(quax* text, quax* length) {
    int16_t n = pad_length(length);
    return spadtoq(n, 0, qtos(text));
}

// The text right-justified in a field of n blanks; a text longer than the field keeps its first
// n characters. Up to 254 characters the field is one text value; a wider one is a text of lines.
quax* str_builtin_rpad(quax* text, quax* length) {
    const int64_t n = val_get_int(length);
    if (n <= 0) return nullptr;
    str_copy t = str_text_copy(text);
    const int64_t k = std::min<int64_t>(static_cast<int64_t>(t.s.size()), n);
    // Only the part of the field a value can hold is built.
    std::string field(static_cast<size_t>(std::min(n - k, STR_RESULT_LIMIT)), ' ');
    field.append(t.s, 0,
                 static_cast<size_t>(std::min(k, STR_RESULT_LIMIT - int64_t(field.size()))));
    if (n <= 254) return spadtoq(static_cast<int16_t>(n), ' ', field.c_str());
    return text_value(field);
}

quax* str_builtin_put(quax* v) {
    win_say(qtos(v));
    return val_true();
}

quax* str_builtin_putline(quax* v) {
    win_say_line(qtos(v));
    return val_true();
}
