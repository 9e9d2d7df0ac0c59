// Byte, text and number utilities, and the two hashes of the caches.
#include "core/util.h"
#include <cstdlib>
#include <cstring>
#include "core/value.h"

// --- Bytes ---------------------------------------------------------------------------------------

void util_fill_bytes(void* buffer, uint8_t byte, uint32_t count) {
    if (buffer && count) std::memset(buffer, byte, count);
}

void util_move_bytes(void* dest, const void* source, uint32_t count) {
    if (!dest || count < 1 || count > 32767 || dest == source) return;
    if (!source)
        std::memset(dest, 0, count);
    else
        std::memmove(dest, source, count);
}

int util_compare_bytes(const void* a, const void* b, uint32_t count) {
    // A count of 0 is equal even against a null; after that a null sorts before anything else, and
    // two nulls are equal.
    if (count == 0) return 0;
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    int c = std::memcmp(a, b, count);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Stored low byte first, 256 is 00 01 00 00 and would sort before 1, which is 01 00 00 00;
// reversed, the two compare byte by byte in numeric order. A second call restores the bytes.
void util_swap_bytes4(void* buffer) {
    if (!buffer) return;
    auto* p = static_cast<uint8_t*>(buffer);
    uint8_t t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
}

// --- Texts ---------------------------------------------------------------------------------------

uint32_t util_text_length(const char* text) {
    return text ? static_cast<uint32_t>(std::strlen(text)) : 0;
}

void util_copy_text(char* dest, const char* source) {
    if (!dest) return;
    if (!source) {
        *dest = 0;
        return;
    }
    std::memmove(dest, source, std::strlen(source) + 1);
}

// A size of 0 leaves the destination untouched: there is no room even for the terminator.
void util_copy_text_max(char* dest, const char* source, uint32_t size) {
    if (!dest || size == 0) return;
    uint32_t n = 0;
    if (source)
        while (n + 1 < size && source[n]) n++;
    std::memmove(dest, source ? source : "", n);
    dest[n] = 0;
}

void util_append_text(char* dest, const char* source) {
    // Both lengths are taken before any byte moves, so a text can be appended to itself; the
    // caller provides the room.
    if (dest && source) std::memmove(dest + std::strlen(dest), source, std::strlen(source) + 1);
}

void util_lower_text(char* text) {
    if (!text) return;
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z') *text += 'a' - 'A';
}

void util_upper_text(char* text) {
    if (!text) return;
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z') *text -= 'a' - 'A';
}

int util_compare_text_nocase(const char* a, const char* b) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    for (;; a++, b++) {
        auto ca = static_cast<uint8_t>(*a), cb = static_cast<uint8_t>(*b);
        // The ends are tested on the raw bytes, because a blank also folds to 0. Unequal lengths
        // give a negative result both ways ("ab" against "a" gives -98, "a" against "ab" gives
        // -1), so the sign is no sort order.
        if (cb == 0) return -static_cast<int>(ca);
        if (ca == 0) return -1;
        if (ca == cb) continue;
        auto fa = static_cast<int8_t>(ca & 0xDF), fb = static_cast<int8_t>(cb & 0xDF);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
}

// A letter matches in either case; any other byte only itself.
static bool same_letter(uint8_t byte, uint8_t c) {
    if (byte == c) return true;
    uint8_t lower = c | 0x20;
    // The range check keeps the fold to letters: '[' and '{' also differ only in bit 0x20, but '{'
    // lies past 'z'.
    return lower >= 'a' && lower <= 'z' && (byte | 0x20) == lower;
}

char* util_find_char_nocase(const char* text, char c) {
    if (!text) return nullptr;
    for (; *text; text++)
        if (same_letter(static_cast<uint8_t>(*text), static_cast<uint8_t>(c))) return const_cast<char*>(text);
    return nullptr;
}

// Folded comparison of exactly n bytes, the way util_compare_text_nocase folds.
static bool equal_nocase_n(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++) {
        auto ca = static_cast<uint8_t>(a[i]), cb = static_cast<uint8_t>(b[i]);
        if (ca != cb && (ca & 0xDF) != (cb & 0xDF)) return false;
    }
    return true;
}

char* util_find_text_nocase(const char* text, const char* pattern) {
    if (!text || !*text || !pattern || !*pattern) return nullptr;
    size_t n = std::strlen(pattern);
    // The first byte is matched by same_letter, the rest by the wider mask: "a[" is found in "A{",
    // but "[a" is not found in "{A".
    for (char* p = util_find_char_nocase(text, *pattern); p; p = util_find_char_nocase(p + 1, *pattern)) {
        // Later candidates have even less text left, so the search can end; the test also keeps
        // equal_nocase_n inside the text.
        if (std::strlen(p) < n) return nullptr;
        if (equal_nocase_n(p, pattern, n)) return p;
    }
    return nullptr;
}

char* util_trim_blanks(char* text) {
    if (!text) return nullptr;
    // The end is cut first, so a text of blanks is already empty when the front is skipped. The
    // result may point past the start of the buffer.
    size_t n = std::strlen(text);
    while (n && text[n - 1] == ' ') text[--n] = 0;
    while (*text == ' ') text++;
    return text;
}

int util_is_separator(uint8_t c) {
    // The apostrophe, 39, is left out, so "don't" is capitalized as "Don't" and not "Don'T"; the
    // underscore, 95, does separate words.
    return (c >= 32 && c <= 38) || (c >= 40 && c <= 47) || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

char* util_capitalize_words(char* text) {
    if (!text) return nullptr;
    util_lower_text(text);
    bool at_start = true;
    for (char* p = text; *p; p++) {
        auto c = static_cast<uint8_t>(*p);
        if (util_is_separator(c)) {
            at_start = true;
            continue;
        }
        if (at_start && c >= 'a' && c <= 'z') *p -= 'a' - 'A';
        at_start = false;
    }
    return text;
}

uint16_t util_scan_word(char* text, bool lower) {
    if (!text) return 0;
    uint16_t bits = 0;
    uint8_t count = 0;
    // The count is one byte and wraps, so it cannot spill into the flag bits: 300 characters
    // report 44.
    for (char* p = text; *p; p++, count++) {
        if (*p >= 'A' && *p <= 'Z') {
            if (lower)
                *p += 'a' - 'A';
            else
                bits |= SCAN_CAPITAL;
        }
        if (!(bits & SCAN_NOT_NUMBER)) {
            char c = *p;
            // The range '+' to '9' also takes in ',' and '/', so this is only a first sieve: "1/2"
            // passes here and val_classify_text rejects it through val_not_number.
            if (!(c == 'e' || c == 'E' || (c >= '+' && c <= '9'))) bits |= SCAN_NOT_NUMBER;
        }
    }
    return bits | count;
}

// --- Numbers -------------------------------------------------------------------------------------

int16_t util_clamp(int16_t value, int16_t low, int16_t high) {
    if (value < low) value = low;
    // The upper bound is applied last and wins when the bounds cross: 5 with low 10 and high 3
    // gives 3.
    if (value > high) value = high;
    return value;
}

void util_random_seed(uint32_t seed) { std::srand(seed); }

int util_random() { return std::rand() & 0x7FFF; }

double util_read_double(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    const char* start = p;
    if (*p == '+' || *p == '-') p++;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') p++;
    const bool whole = p != digits;
    bool fraction = false;
    if (*p == '.') {
        const char* f = ++p;
        while (*p >= '0' && *p <= '9') p++;
        fraction = p != f;
    }
    // A digit on either side of the point is enough: "5." and ".5" go on, while "." and "-" give
    // 0.0.
    if (!whole && !fraction) return 0.0;
    // A "0x" would make the reader below take a hexadecimal number.
    if ((*p == 'x' || *p == 'X') && p == digits + 1 && *digits == '0') return 0.0;
    // The number is read again from its sign, with any exponent, up to the first character that
    // does not fit: "12abc" gives 12.
    return std::strtod(start, nullptr);
}

int32_t util_random_range(int32_t a, int32_t b) {
    int64_t low = a < b ? a : b, high = a < b ? b : a;
    int64_t span = high - low + 1; // at most 2^32: never 0, never overflows in 64 bits
    // With 5 and 2, low is 2 and span is 4, so the remainders 0 to 3 give 2 to 5.
    return static_cast<int32_t>(low + util_random() % span);
}

// --- Hashes --------------------------------------------------------------------------------------

uint16_t util_hash_bytes(const void* buffer, uint32_t length) {
    if (!buffer || length == 0) return 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    uint16_t h = 0, w = 0;
    uint32_t even = length - length % 2;
    for (uint32_t i = 0; i < even; i += 2) {
        w = static_cast<uint16_t>(p[i] | p[i + 1] << 8);
        h = static_cast<uint16_t>(h << 1) ^ w;
    }
    if (length % 2) {
        // The odd last byte is paired with the high byte of the previous word, or with 0 when
        // there is none: "abc" gives 0x6261, then 0xC4C2 ^ 0x6263 = 0xA6A1.
        uint16_t x = static_cast<uint16_t>(p[length - 1] | (w & 0xFF00));
        h = static_cast<uint16_t>(h << 1) ^ x;
    }
    return h;
}

uint16_t util_hash_value(const quax* q) {
    if (!q) return 0;
    auto* p = reinterpret_cast<const uint8_t*>(q);
    uint16_t w[5];
    for (int i = 0; i < 5; i++) w[i] = static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8);
    // The mask drops the top three bits of the tenth byte, so values that differ only there share
    // a hash; the sum wraps to 16 bits.
    return static_cast<uint16_t>(9 * w[0] + w[1] + 2 * w[2] + w[3] + (w[4] & 0x1FFF));
}
