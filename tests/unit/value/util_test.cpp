// Byte, text and number utilities and the hashes of the caches.
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include "core/util.h"
#include "core/value.h"

namespace {

TEST(Util, CompareTextNocase) {
    // A null text equals another null and comes before "a". '@' is 64 and '`' is 96, the same
    // distance of 32 as between the two cases of a letter, which is why they compare equal.
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"Hello", "HELLO", 0}, {"@", "`", 0},  // the fold applies to every byte
        {"abc", "ab", -'c'},   {"ab", "abc", -1}, {"abd", "abc", 1}, {"abb", "ABC", -1},
        {nullptr, nullptr, 0}, {nullptr, "a", -1}, {"a", nullptr, 1}, {"", "", 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(util_compare_text_nocase(c.a, c.b), c.result)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(Util, FindingWithoutCase) {
    const char* hello = "Hello World";
    EXPECT_EQ(util_find_text_nocase(hello, "WORLD"), hello + 6);
    const char* lower = "hello world";
    EXPECT_EQ(util_find_text_nocase(lower, "WORLD"), lower + 6); // a letter matches either case
    // From the W on, five characters remain and "worlds" has six, so the search must give up
    // without reading past the end.
    EXPECT_EQ(util_find_text_nocase(hello, "worlds"), nullptr); // fewer characters remain
    EXPECT_EQ(util_find_text_nocase(hello, ""), nullptr);
    EXPECT_EQ(util_find_text_nocase("", "a"), nullptr);
    EXPECT_EQ(util_find_text_nocase(nullptr, "a"), nullptr);
    EXPECT_EQ(util_find_char_nocase(hello, 'w'), hello + 6);
    EXPECT_EQ(util_find_char_nocase(hello, 'z'), nullptr);
    // Unlike the comparison above, the search does not treat '@' and '`' as a pair, although they
    // also differ by 32.
    EXPECT_EQ(util_find_char_nocase("a@", '`'), nullptr); // only letters match across case
}

TEST(Util, TextRoutines) {
    char buf[32];
    // The limit counts the closing zero, so 4 leaves room for three letters.
    util_copy_text_max(buf, "abcdef", 4);
    EXPECT_STREQ(buf, "abc");
    // The filling shows what is written: with a limit of 1 only the closing zero goes in, and the
    // second byte stays 'x'.
    std::memset(buf, 'x', sizeof buf);
    util_copy_text_max(buf, "abcdef", 1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 'x');
    util_copy_text_max(buf, nullptr, 8);
    EXPECT_STREQ(buf, "");
    util_copy_text(buf, "one");
    util_append_text(buf, " two");
    util_append_text(buf, nullptr);
    EXPECT_STREQ(buf, "one two");
    EXPECT_EQ(util_text_length(buf), 7u);
    EXPECT_EQ(util_text_length(nullptr), 0u);
    util_upper_text(buf);
    EXPECT_STREQ(buf, "ONE TWO");
    util_lower_text(buf);
    EXPECT_STREQ(buf, "one two");

    // The text must be a writable array. Trailing blanks are cut by a zero written in place, while
    // leading ones are skipped in the returned pointer, so the array itself still starts with
    // them.
    char padded[] = "  word   ";
    EXPECT_STREQ(util_trim_blanks(padded), "word");
    EXPECT_STREQ(padded, "  word");

    // A capital follows a separator. The hyphen is one, giving Smith, but the apostrophe is not,
    // so the n of O'neil stays small; other letters are lowered.
    char name[] = "o'neil-smith JONES";
    EXPECT_STREQ(util_capitalize_words(name), "O'neil-Smith Jones");
    EXPECT_EQ(util_capitalize_words(nullptr), nullptr);

    EXPECT_TRUE(util_is_separator(' '));
    EXPECT_TRUE(util_is_separator('-'));
    EXPECT_FALSE(util_is_separator('\''));
    EXPECT_FALSE(util_is_separator('a'));
    EXPECT_TRUE(util_is_separator('_')); // 95 lies in 91-96
}

TEST(Util, ScanWord) {
    char mixed[] = "Abc";
    // The result carries the length in its low bits with flags added: "Abc" has a capital, cannot
    // be a number and is 3 long.
    EXPECT_EQ(util_scan_word(mixed, false), SCAN_CAPITAL | SCAN_NOT_NUMBER | 3);
    EXPECT_STREQ(mixed, "Abc");
    // With true the text is lowered in place, and the capital is then no longer reported.
    EXPECT_EQ(util_scan_word(mixed, true), SCAN_NOT_NUMBER | 3);
    EXPECT_STREQ(mixed, "abc");
    char number[] = "-1.5E+3";
    // The E of an exponent counts as a capital but still belongs to a number, so only the capital
    // flag joins the length 7.
    EXPECT_EQ(util_scan_word(number, false), SCAN_CAPITAL | 7);
    EXPECT_EQ(util_scan_word(nullptr, false), 0);
}

TEST(Util, Bytes) {
    char buf[16] = "abcdefgh";
    // The six bytes move two places up. Copying from the front would overwrite c and d before they
    // were read and repeat "ab" to the end.
    util_move_bytes(buf + 2, buf, 6); // overlapping, upwards
    EXPECT_EQ(std::memcmp(buf, "ababcdef", 8), 0);
    util_move_bytes(buf, buf + 2, 6); // downwards
    EXPECT_EQ(std::memcmp(buf, "abcdefef", 8), 0);
    util_move_bytes(buf, "zz", 40000); // out of range: nothing
    EXPECT_EQ(buf[0], 'a');
    // A null source clears the bytes instead of leaving them: the first three become zero and
    // "def" stays.
    util_move_bytes(buf, nullptr, 3);
    EXPECT_EQ(std::memcmp(buf, "\0\0\0def", 6), 0);
    util_fill_bytes(buf, '*', 2);
    EXPECT_EQ(std::memcmp(buf, "**\0", 3), 0);

    // As unsigned bytes these are 1 and 255; read as signed, 0xFF would be -1 and the order would
    // turn round.
    EXPECT_EQ(util_compare_bytes("\x01", "\xFF", 1), -1); // unsigned
    EXPECT_EQ(util_compare_bytes("abc", "abc", 3), 0);
    EXPECT_EQ(util_compare_bytes("abd", "abc", 3), 1);
    EXPECT_EQ(util_compare_bytes(nullptr, "a", 1), -1);
    EXPECT_EQ(util_compare_bytes("a", nullptr, 1), 1);
    EXPECT_EQ(util_compare_bytes(nullptr, nullptr, 1), 0);

    uint8_t n[4] = {1, 2, 3, 4};
    util_swap_bytes4(n);
    EXPECT_EQ(n[0], 4);
    EXPECT_EQ(n[3], 1);
}

TEST(Util, Numbers) {
    // When the lower bound, 10, is above the upper one, 3, the upper bound wins.
    EXPECT_EQ(util_clamp(5, 10, 3), 3);
    EXPECT_EQ(util_clamp(-4, 0, 9), 0);
    EXPECT_EQ(util_clamp(4, 0, 9), 4);
    EXPECT_EQ(util_random_range(7, 7), 7);
    constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 200; i++) {
        // The bounds may come in either order: 10 and 1 mean the same range as 1 and 10.
        int32_t r = util_random_range(10, 1);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 10);
        // The widest bounds: the span does not fit an int32.
        r = util_random_range(hi, lo);
        // Only the lower bound is checked, because no int32 can exceed hi.
        EXPECT_GE(r, lo);
        r = util_random_range(-5, hi);
        EXPECT_GE(r, -5);
    }
}

// Texts are read as decimal numbers only: words such as "info" or "nancy" and hexadecimal forms
// are no numbers.
TEST(Util, ReadDouble) {
    // The longest decimal number at the start counts and the rest is ignored. An exponent needs
    // digits, so "7e" is 7, and "0x1A" ends at the x as 0. The values can be compared exactly
    // because 12.5, 0.5 and 0.25 have exact binary forms.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {"  -3", -3.0},   {"+.5x", 0.5},  {"1e3", 1000.0}, {"2.5E-1 m", 0.25},
        {"7e", 7.0},    {"info", 0.0},    {"nan", 0.0},   {"-inf", 0.0},   {"0x1A", 0.0},
        {"5x2", 5.0},   {".", 0.0},       {"", 0.0},      {"abc", 0.0},    {nullptr, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(util_read_double(c.text), c.value) << (c.text ? c.text : "null");
}

TEST(Util, Hashes) {
    EXPECT_EQ(util_hash_bytes("abc", 3), 0xA6A1);
    // Two bytes are taken as one 16-bit word with the first byte low: 'a' is 0x61 and 'b' is 0x62,
    // giving 0x6261.
    EXPECT_EQ(util_hash_bytes("ab", 2), 0x6261);
    EXPECT_EQ(util_hash_bytes("a", 1), 0x61);
    EXPECT_EQ(util_hash_bytes(nullptr, 3), 0);
    EXPECT_EQ(util_hash_bytes("abc", 0), 0);

    quax a{};
    // Read as 16-bit words with the low byte first, the data are 1, 2, 3 and 4, which the weighted
    // sum below uses. The last term, 0x0105, comes from the kind and the size, 5.
    std::memcpy(a.data, "\x01\x00\x02\x00\x03\x00\x04\x00", 8);
    a.size = 5;
    a.kind = QK_TEXT;
    // 9*1 + 2 + 2*3 + 4 + 0x0105
    EXPECT_EQ(util_hash_value(&a), 9 + 2 + 6 + 4 + 0x0105);
    quax b = a;
    // Values that compare equal must have equal hashes, or a lookup by hash would miss an equal
    // value that differs only in these flags.
    b.kind |= QK_ALLOCATED | QK_PERMANENT | QK_STORED; // what equality ignores, hashing ignores
    EXPECT_EQ(util_hash_value(&a), util_hash_value(&b));
    EXPECT_EQ(util_hash_value(nullptr), 0);
}

} // namespace
