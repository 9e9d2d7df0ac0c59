// Conversions, numbers and tones: the classes To and Num and the built-in Quax:Sound.
#include "lang/convert.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "core/util.h"
#include "lang/string.h"

namespace {

// A result of the mathematical functions: a number, or null for what is no finite number (the
// root of a negative number, the logarithm of 0, an overflow), which no value can hold.
quax* number_result(double d) {
    return std::isfinite(d) ? ftoq(d) : nullptr;
}

// a when a < b compared as doubles, else b.
quax* lesser(quax* a, quax* b) {
    return val_get_double(a) < val_get_double(b) ? a : b;
}
quax* greater(quax* a, quax* b) {
    return val_get_double(a) > val_get_double(b) ? a : b;
}

constexpr size_t PICTURE_LIMIT = 79;
constexpr int32_t WIDTH_LIMIT = 255;

// The picture with every digit place filled from the number's text s in the base, the signs and
// the leading part settled. A place that is removed is marked; the result is what follows the
// last mark. Integer places take their digits from the number's value, the places after the
// point take the digits of s itself (cut, not rounded).
std::string picture_format(const std::string& s, std::string picture, int32_t base) {
    double x = util_read_double(s.c_str());
    const bool negative = x < 0;
    x = std::fabs(x);
    const bool finite = std::isfinite(x);
    const size_t point = picture.find('.');
    int32_t k = static_cast<int32_t>(std::count_if(
        picture.begin(), point == std::string::npos ? picture.end() : picture.begin() + point,
        [](char c) { return c == '0' || c == '#'; }));
    std::string fraction;
    if (size_t at = s.find('.'); at != std::string::npos)
        for (size_t i = at + 1; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++)
            fraction += s[i];
    size_t next_fraction = 0;

    std::vector<bool> removed(picture.size(), false);
    bool written = false; // a digit has been written: no more marks
    bool placed = false;  // a digit place has been passed
    int32_t last = 0;     // the digit of the last digit place
    for (size_t i = 0; i < picture.size(); i++) {
        char& c = picture[i];
        if (c == '0' || c == '#') {
            k--;
            int32_t d;
            if (!finite) {
                d = 256; // written as '*'
            } else if (k > 0) {
                const double place = std::pow(static_cast<double>(base), k);
                const double q = std::floor(x / place);
                d = static_cast<int32_t>(std::fmod(q, 256.0));
                x = std::max(0.0, x - q * place); // never below 0 by a rounding
            } else if (k == 0) {
                d = static_cast<int32_t>(std::fmod(std::floor(x), 256.0));
                x -= d;
            } else {
                d = base == 10 && next_fraction < fraction.size() ? fraction[next_fraction++] - '0'
                                                                  : 0;
            }
            if (!written && k > 0 && c == '#' && d == 0) {
                removed[i] = true;
            } else {
                c = static_cast<char>(d < 10 ? '0' + d : d < 36 ? 'a' + d - 10 : '*');
                written = true;
            }
            last = d;
            placed = true;
            continue;
        }
        switch (c) {
        case '-':
            c = negative ? '-' : ' ';
            break;
        case '+':
            c = negative ? '-' : '+';
            break;
        case '(':
        case ')':
            if (!negative) c = ' ';
            break;
        default:
            break;
        }
        // Before the first digit place there is no digit to judge by: the character stays, and
        // goes only with a removed leading part after it ("-###" of -5 gives 5, of -123 -123).
        if (!written && placed && k > 0 && last == 0) removed[i] = true;
    }
    for (size_t i = picture.size(); i-- > 0;)
        if (removed[i]) return picture.substr(i + 1);
    return picture;
}

} // namespace

// --- Characters and codes ------------------------------------------------------------------------

quax* to_builtin_char(quax* code) {
    const char text[2] = {static_cast<char>(val_get_int(code) & 0xFF), 0};
    return stoq(text); // code 0: the empty text, which is null
}

quax* to_builtin_ascii(quax* v) {
    const char* t = qtos(v);
    return t ? itoq(static_cast<uint8_t>(*t)) : nullptr;
}

// --- Numbers from text and to text ---------------------------------------------------------------

quax* to_builtin_num(quax* text, quax* base) {
    const int64_t b = val_get_int(base);
    str_copy t = str_text_copy(text);
    if (!t.present) return nullptr;
    std::string kept;
    for (char c : t.s) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
        bool keep = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        if (!keep && b > 10 && lower >= 'a' && lower <= 'z') keep = lower < 'a' + (b - 10);
        if (keep) kept += lower;
    }
    if (kept.empty()) return nullptr;
    if (b == 0 || b == 10) return stoq(kept.c_str());
    // Every kept character counts as a digit, the signs and the point too (as -5, -3 and -2).
    double sum = 0;
    int32_t place = 0;
    for (size_t i = kept.size(); i-- > 0; place++) {
        const int32_t digit = kept[i] >= 'a' ? kept[i] - 87 : kept[i] - 48;
        if (digit) sum += digit * std::pow(static_cast<double>(b), place);
    }
    if (!std::isfinite(sum)) return nullptr;
    // A whole sum is written without a point, however large; %.0f never leaves the double.
    const bool whole = sum == std::trunc(sum);
    const int n = std::snprintf(nullptr, 0, whole ? "%.0f" : "%lf", sum);
    std::string out(static_cast<size_t>(n), 0);
    std::snprintf(out.data(), out.size() + 1, whole ? "%.0f" : "%lf", sum);
    return stoq(out.c_str());
}

quax* to_builtin_str(quax* number, quax* picture, quax* base, quax* width) {
    int32_t b = val_get_int(base);
    if (b < 1 || b > 36) b = 10;
    // The field is built in a buffer of 255 characters; a negative width asks for none.
    const int32_t w = std::clamp(val_get_int(width), 0, WIDTH_LIMIT);
    str_copy n = str_text_copy(number);
    const std::string s = n.present ? n.s : "0";
    std::string pic = str_text_copy(picture).s;
    if (pic.size() > PICTURE_LIMIT) pic.resize(PICTURE_LIMIT);
    std::string out = pic.empty() ? s : picture_format(s, pic, b);
    if (w > 0) {
        const size_t field = static_cast<size_t>(w);
        if (out.size() > field)
            out.erase(0, out.size() - field);
        else
            out.insert(0, field - out.size(), ' ');
    }
    return stoq(out.c_str());
}

// --- Case ----------------------------------------------------------------------------------------

quax* case_convert(quax* v, void (*fn)(char* text)) {
    quax* r = val_resolve(v);
    if (!r || !q_is_text(r)) return r;
    if (fn == util_lower_text && (r->kind & QK_SUB)) return r; // no capitals to lower
    const char* t = qtos(r);
    if (!t) return r;
    std::string copy = t;
    fn(copy.data());
    return stoq(copy.c_str());
}

quax* to_builtin_lcs(quax* v) {
    return case_convert(v, util_lower_text);
}
quax* to_builtin_ucs(quax* v) {
    return case_convert(v, util_upper_text);
}
quax* to_builtin_caps(quax* v) {
    return case_convert(v, [](char* text) { util_capitalize_words(text); });
}

// --- Numbers -------------------------------------------------------------------------------------

quax* num_builtin_int(quax* v) {
    return itoq(val_get_int(v));
}

quax* num_builtin_min(quax* a, quax* b) {
    return lesser(a, b);
}
quax* num_builtin_max(quax* a, quax* b) {
    return greater(a, b);
}
quax* num_builtin_minmax(quax* a, quax* low, quax* high) {
    return lesser(greater(a, low), high);
}

quax* num_builtin_rand(quax* a, quax* b) {
    return itoq(util_random_range(val_get_int(a), val_get_int(b)));
}

quax* num_builtin_abs(quax* x) {
    return number_result(std::fabs(val_get_double(x)));
}
quax* num_builtin_pow(quax* x, quax* y) {
    return number_result(std::pow(val_get_double(x), val_get_double(y)));
}
quax* num_builtin_sqrt(quax* x) {
    return number_result(std::sqrt(val_get_double(x)));
}
quax* num_builtin_log(quax* x) {
    return number_result(std::log(val_get_double(x)));
}
quax* num_builtin_exp(quax* x) {
    return number_result(std::exp(val_get_double(x)));
}

// --- Tones ---------------------------------------------------------------------------------------

quax* quax_builtin_sound(quax* frequency, quax* duration) {
    util_play_tone(val_get_int(frequency), val_get_int(duration));
    return val_true();
}
