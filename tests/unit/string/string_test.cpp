// The classes Str, To and Num as a program sees them: each built-in called with values, its result
// read back as text. A null result reads as "(null)".
#include <gtest/gtest.h>
#include <string>
#include "core/util.h"
#include "core/value.h"
#include "lang/convert.h"
#include "lang/string.h"
#include "lang/text.h"
#include "tests/unit/in_memory.h"

namespace {

using Strings = InMemory;

// A null pointer can't be turned into a std::string, so it becomes the word "(null)". The tables
// below can then expect a null result in the same column as any other text.
std::string text(quax* v) {
    const char* t = qtos(v);
    return t ? t : "(null)";
}
// These build the arguments: s("12") is a text, n(12) a whole number and d(12.0) a floating one.
// Tests mix them to show that a built-in converts what it is given.
quax* s(const char* t) { return stoq(t); }
quax* n(int32_t i) { return itoq(i); }
quax* d(double x) { return ftoq(x); }

// A count below one is added to the length plus one, so for "abcdef" 0 means 7 and -4 means 3.
// What reaches past the end is cut there, and a total below one selects nothing: stringat then
// gives null, while stringatdel and stringatset leave the text as it was. For stringatset the
// count is a number of copies, not of characters: "xy" twice at 3 turns "abc" into "abxyxyc".
// stringin ignores case, and an unknown operation gives null.
TEST_F(Strings, SubstringsCountFromOneAndTakeCountsBelowOneFromTheEnd) {
    struct Case {
        const char* op;
        const char* text;
        int32_t position;
        const char* insert;
        int32_t count;
        const char* want;
    } cases[] = {
        {"stringat", "abcdef", 2, nullptr, 3, "bcd"},
        {"stringat", "abcdef", 2, nullptr, 0, "bcdef"},
        {"stringat", "abcdef", 2, nullptr, -2, "bcdef"},  // count 6 - 2 + 1 = 5
        {"stringat", "abcdef", 2, nullptr, -4, "bcd"},    // count 3
        {"stringat", "abcdef", 0, nullptr, 2, "(null)"},
        {"stringat", "abcdef", 10, nullptr, 2, "(null)"}, // the empty text
        {"stringat", "abcdef", 1, nullptr, -100, "(null)"}, // asks for nothing
        {"stringatcut", "abcdef", 3, nullptr, 0, "ab"},
        {"stringatcut", "abcdef", 1, nullptr, 0, "(null)"},
        {"stringatcut", "abcdef", 99, nullptr, 0, "abcdef"},
        {"stringatdel", "abcdef", 2, nullptr, 2, "adef"},
        {"stringatdel", "abcdef", 2, nullptr, 10, "a"},
        {"stringatdel", "abcdef", 2, nullptr, 0, "a"},
        {"stringatdel", "abcdef", 2, nullptr, -100, "abcdef"}, // deletes nothing
        {"stringatdel", "abcdef", 7, nullptr, 3, "abcdef"},
        {"stringatput", "abc", 2, "XY", 0, "aXYbc"},
        {"stringatput", "abc", 4, "XY", 0, "abcXY"},
        {"stringatput", "abc", 9, "XY", 0, "abcXY"},
        {"stringatput", "abc", 1, nullptr, 0, "abc"},
        {"stringatset", "abc", 1, "-", 3, "---abc"},
        {"stringatset", "abc", 1, "-", 0, "----abc"}, // L + 1 copies
        {"stringatset", "abc", 3, "xy", 2, "abxyxyc"},
        {"stringatset", "abc", 2, "-", -100, "abc"},
        {"stringatset", "abc", 2, nullptr, 5, "abc"},
        {"stringin", "Hello", 1, "LL", 0, "3"},
        {"stringin", "Hello", 1, "z", 0, "(null)"},
        {"stringin", "Hello", 1, nullptr, 0, "(null)"},
        {"stringnone", "abc", 1, nullptr, 0, "(null)"},
    };
    // A failing row doesn't stop the loop, so one run reports every wrong row, each with the
    // operation, text, position and count that identify it.
    for (const Case& c : cases)
        EXPECT_EQ(text(string_dispatch(c.op, s(c.text), c.position, c.insert, c.count)), c.want)
            << c.op << " " << c.text << " " << c.position << " " << c.count;
}

// A number is handled through its digits: "123456" from place 2 for 3 characters is "234". The
// conversion must not write into the argument, which is why the number is read again afterwards.
TEST_F(Strings, TheBuiltInsWorkOnTheTextOfNumbersAndLeaveTheArgument) {
    quax* num = n(123456);
    EXPECT_EQ(text(str_builtin_at(num, n(2), n(3))), "234");
    EXPECT_EQ(q_int(num), 123456);
    // The part and the text are both numbers: each text is its own.
    EXPECT_EQ(text(str_builtin_in(n(5123), n(12))), "2");
    // The inserted value is converted too: "1", then "2.5", then "00".
    EXPECT_EQ(text(str_builtin_atput(n(100), n(2), d(2.5))), "12.500");
    EXPECT_EQ(text(str_builtin_atset(s("ab"), n(2), n(7), n(2))), "a77b");
    // A position may be a floating number; 3.0 cuts from the third character on.
    EXPECT_EQ(text(str_builtin_atcut(s("abcdef"), d(3.0))), "ab");
    EXPECT_EQ(text(str_builtin_atdel(s("abcdef"), n(2), n(2))), "adef");
    EXPECT_EQ(text(str_builtin_len(s("abcdef"))), "6");
    // The sign counts as a character, so -42 has length 3.
    EXPECT_EQ(text(str_builtin_len(n(-42))), "3");
    EXPECT_EQ(str_builtin_len(nullptr), nullptr);
}

// str_builtin_aft skips leading characters as long as they are in the set and gives the rest;
// str_builtin_atchar goes to the first character that is in the set and keeps it in the result.
// Both give null when nothing is left or found, and when an argument is null.
TEST_F(Strings, ScanningForCharactersAmongASet) {
    EXPECT_EQ(text(str_builtin_aft(s("  ab"), s(" "))), "ab");
    EXPECT_EQ(text(str_builtin_aft(s("aaa"), s("a"))), "(null)");
    // The x is skipped, but A is not the a of the set, so the scan ends there. This differs from
    // stringin, which finds "LL" in "Hello".
    EXPECT_EQ(text(str_builtin_aft(s("xAb"), s("xa"))), "Ab"); // case counts
    EXPECT_EQ(text(str_builtin_atchar(s("a,b"), s(","))), ",b");
    EXPECT_EQ(text(str_builtin_atchar(s("abc"), s(",;"))), "(null)");
    EXPECT_EQ(text(str_builtin_atchar(n(1001), n(0 + 1))), "1001");
    EXPECT_EQ(str_builtin_aft(s("abc"), nullptr), nullptr);
    EXPECT_EQ(str_builtin_atchar(nullptr, s("a")), nullptr);
}

// A tab is no blank here and ends the count at once. An indent of zero comes back as null, so a
// caller can't tell it from the result for a null text.
TEST_F(Strings, IndentCountsBlanksOnly) {
    EXPECT_EQ(text(str_builtin_ind(s("   x"))), "3");
    EXPECT_EQ(str_builtin_ind(s("\tx")), nullptr); // 0
    EXPECT_EQ(str_builtin_ind(nullptr), nullptr);
}

// The width is exact: shorter texts are filled and longer ones cut, and both pad and rpad keep the
// left part when they cut. A width of zero or less gives null.
TEST_F(Strings, PaddingToAWidth) {
    EXPECT_EQ(text(str_builtin_pad(s("ab"), n(5))), "ab   ");
    EXPECT_EQ(text(str_builtin_pad(s("abcdef"), n(3))), "abc");
    EXPECT_EQ(str_builtin_pad(s("ab"), n(0)), nullptr);
    // 65537 is 65536 + 1, so a width kept in 16 bits would become 1 and give "a" instead of null.
    EXPECT_EQ(str_builtin_pad(s("ab"), n(65537)), nullptr); // not wrapped to 1
    // This variant fills with zero bytes. The size is one more than the width, and the comparison
    // names its length of 4, because reading up to the first zero byte would see only "ab" and
    // miss the filling.
    quax* z = str_builtin_npad(s("ab"), n(4));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->size, 5);
    EXPECT_EQ(std::string(qtos(z), 4), std::string("ab\0\0", 4));
    EXPECT_EQ(text(str_builtin_rpad(s("ab"), n(5))), "   ab");
    EXPECT_EQ(text(str_builtin_rpad(s("abcdef"), n(3))), "abc");
    EXPECT_EQ(text(str_builtin_rpad(n(42), n(12))), "          42");
    EXPECT_EQ(str_builtin_rpad(s("ab"), n(0)), nullptr);
    EXPECT_EQ(str_builtin_rpad(s("ab"), n(-5)), nullptr);
}

TEST_F(Strings, ResultsPastOneValueBecomeATextOfLinesAndHugeCountsStayBounded) {
    // A result of 300 characters no longer fits a plain value and becomes a record, which still
    // reads back as one text: 298 blanks and the two letters.
    quax* wide = str_builtin_rpad(s("ab"), n(300));
    ASSERT_TRUE(wide && q_is_record(wide));
    EXPECT_EQ(text(wide), std::string(298, ' ') + "ab");
    // Two thousand million copies: cut where a line of a text ends.
    quax* many = str_builtin_atset(s("ab"), n(2), s("xyz"), n(2000000000));
    ASSERT_NE(many, nullptr);
    // Three characters times 2000000000 is 6000000000, more than 32 bits hold, so the limit has to
    // apply before such a product is used. The result fills the line buffer except for one byte,
    // and the final "b" is cut off.
    EXPECT_EQ(text(many).size(), TEXT_LINE_BUFFER - 1);
    EXPECT_EQ(text(many).substr(0, 7), "axyzxyz");
    // Only blanks fit in the line, and a line drops its trailing blanks.
    EXPECT_EQ(text(str_builtin_rpad(s("ab"), n(2000000000))), "(null)");
}

// to_builtin_char uses the low eight bits of the code: 322 is 256 + 66 and gives "B". Code 0 would
// be an empty text and gives null. to_builtin_ascii takes the first character of the text, so the
// number 7 gives 55, the code of the digit.
TEST_F(Strings, CharactersAndCodes) {
    EXPECT_EQ(text(to_builtin_char(n(65))), "A");
    EXPECT_EQ(text(to_builtin_char(n(256 + 66))), "B");
    EXPECT_EQ(to_builtin_char(n(0)), nullptr);
    EXPECT_EQ(text(to_builtin_ascii(s("abc"))), "97");
    EXPECT_EQ(text(to_builtin_ascii(n(7))), "55");
    EXPECT_EQ(text(to_builtin_ascii(s("\xe9"))), "233"); // code page bytes are unsigned
    EXPECT_EQ(to_builtin_ascii(nullptr), nullptr);
}

// Leading characters that can't start a number are skipped in base 10, and reading ends at the
// first character that is no digit of the base. Base 0 acts as 10. In base 36 "zz" is 35 * 36 + 35
// = 1295, and twelve f's are 2^48 - 1, so the result must not pass through a 32-bit integer.
TEST_F(Strings, NumbersReadFromTextInABase) {
    struct Case {
        const char* text;
        int32_t base;
        const char* want;
    } cases[] = {
        {"ff", 16, "255"},        {"FF", 16, "255"},       {"1010", 2, "10"},
        {"12abc", 10, "12"},      {"xyz", 10, "(null)"},   {"x -12.5 y", 10, "-12.5"},
        {"x -12.5 y", 0, "-12.5"}, {"zz", 36, "1295"},      {"fg", 16, "15"}, // g is no digit
        {"-1", 16, "-47"},        {"", 16, "(null)"},      {"7", 8, "7"},
        {"ffffffffffff", 16, "281474976710655"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(to_builtin_num(s(c.text), n(c.base))), c.want) << c.text << " " << c.base;
    EXPECT_EQ(to_builtin_num(nullptr, n(16)), nullptr);
    // 400 hexadecimal digits reach about 2^1600, beyond the largest double, and the overflow comes
    // back as null.
    EXPECT_EQ(to_builtin_num(s(std::string(400, 'f').c_str()), n(16)), nullptr); // no number
}

// Each # or 0 is a digit place. Leading places without a digit are removed together with the
// commas and signs among them, up to the first 0, which keeps itself and all places after it: 5
// through "0##" is "005". A trailing sign place stays and is blank for a positive number. With a
// width, the result is set to the right, and if it is too long its right end is kept: "1,234" in 3
// is "234". An infinite number fills the picture with stars.
TEST_F(Strings, NumbersWrittenThroughAPicture) {
    struct Case {
        quax* number;
        const char* picture;
        int32_t base, width;
        const char* want;
    } cases[] = {
        {n(5), "###", 0, 0, "5"},
        {n(5), "000", 0, 0, "005"},
        {n(5), "0##", 0, 0, "005"},
        {n(5), "#,###", 0, 0, "5"},
        {n(1234), "#,###", 0, 0, "1,234"},
        {n(-5), "-###", 0, 0, "5"}, // the sign goes with the removed leading part
        {n(-5), "###-", 0, 0, "5-"},
        {n(5), "###-", 0, 0, "5 "},
        {n(-123), "-###", 0, 0, "-123"},
        {n(5), "+###", 0, 0, "5"},
        {n(123), "+###", 0, 0, "+123"},
        {n(1234), "$#,###", 0, 0, "$1,234"},
        {n(12), "$#,###", 0, 0, "12"},
        {n(-123), "(###)", 0, 0, "(123)"},
        {n(123), "(###)", 0, 0, " 123 "},
        {n(5), "##", 0, 0, "5"},
        {d(3.14159), "##.##", 0, 0, "3.14"}, // cut, not rounded
        {d(2.5), "#.000", 0, 0, "2.500"},
        {n(0), "###", 0, 0, "0"},
        {n(255), "###", 16, 0, "ff"},
        {n(255), "########", 2, 0, "11111111"},
        {n(255), "###", 99, 0, "255"}, // a base outside 1..36 is 10
        {n(123), "##", 0, 0, "c3"},    // the first place receives 12
        {n(1234), "#,###", 0, 7, "  1,234"},
        {n(1234), "#,###", 0, 3, "234"},
        {n(1234), "#,###", 0, -3, "1,234"}, // no field
        {n(42), "", 0, 5, "   42"},
        {nullptr, "##", 0, 0, "0"},
        {s("1e999"), "###", 0, 0, "***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(to_builtin_str(c.number, s(c.picture), n(c.base), n(c.width))), c.want)
            << text(c.number) << " " << c.picture << " " << c.base << " " << c.width;
    EXPECT_EQ(text(to_builtin_str(n(7), s(std::string(100, '0').c_str()), nullptr, nullptr)),
              std::string(78, '0') + "7"); // the picture is cut to 79
    // The width is limited as well: 1000 is asked for and 255 characters come back.
    EXPECT_EQ(text(to_builtin_str(n(7), nullptr, nullptr, n(1000))).size(), 255u);
}

// An apostrophe doesn't start a new word for to_builtin_caps, but a hyphen and a blank do; letters
// inside a word become small. Where nothing has to change, the argument itself is returned, which
// the tests check by pointer.
TEST_F(Strings, CaseConversionLeavesWhatIsNoTextAlone) {
    EXPECT_EQ(text(to_builtin_lcs(s("HeLLo World"))), "hello world");
    EXPECT_EQ(text(to_builtin_ucs(s("HeLLo world"))), "HELLO WORLD");
    EXPECT_EQ(text(to_builtin_caps(s("o'neil-smith JONES"))), "O'neil-Smith Jones");
    quax* lower = s("abc");
    EXPECT_EQ(to_builtin_lcs(lower), lower); // already without capitals
    quax* number = n(12);
    EXPECT_EQ(to_builtin_ucs(number), number);
    EXPECT_EQ(to_builtin_lcs(s("ABC"))->kind & QK_SUB, QK_SUB);
    EXPECT_EQ(to_builtin_lcs(nullptr), nullptr);
}

TEST_F(Strings, ComparisonsGiveBackAnArgument) {
    // The two values are equal, so the pointers show which argument a tie returns: the second, for
    // both min and max.
    quax* a = n(2);
    quax* b = n(2);
    EXPECT_EQ(num_builtin_min(a, b), b);
    EXPECT_EQ(num_builtin_max(a, b), b);
    EXPECT_EQ(text(num_builtin_min(d(1.5), n(2))), "1.5");
    EXPECT_EQ(text(num_builtin_max(s("10"), n(9))), "10"); // as numbers, not as texts
    // The arguments are the value, the lower bound and the upper bound: 15 is brought down to 10
    // and -3 up to 1.
    EXPECT_EQ(text(num_builtin_minmax(n(15), n(1), n(10))), "10");
    EXPECT_EQ(text(num_builtin_minmax(n(-3), n(1), n(10))), "1");
    EXPECT_EQ(text(num_builtin_minmax(n(4), n(1), n(10))), "4");
    EXPECT_EQ(text(num_builtin_int(s("42abc"))), "42");
    // The fraction is cut towards zero; rounding down would give -4.
    EXPECT_EQ(text(num_builtin_int(d(-3.7))), "-3");
}

TEST_F(Strings, RandomNumbersStayBetweenTheBoundsOverTheWholeRange) {
    for (int i = 0; i < 200; i++) {
        // The bounds are given with the larger one first, and either order has to work.
        int32_t r = val_get_int(num_builtin_rand(n(10), n(1)));
        EXPECT_TRUE(r >= 1 && r <= 10) << r;
    }
    EXPECT_EQ(text(num_builtin_rand(n(7), n(7))), "7");
    // This range holds 2^32 numbers, a count that wraps to 0 in 32 bits and would make a remainder
    // by it trap. Any result is valid, so none is checked.
    num_builtin_rand(n(INT32_MIN), n(INT32_MAX)); // no overflow, no trap
}

// Null counts as 0, so exp gives 1 and log has no finite result. Infinities and what is undefined
// become null, and so does a result of exactly zero such as log(1).
TEST_F(Strings, MathematicalFunctionsGiveNullForWhatIsNoNumber) {
    EXPECT_EQ(text(num_builtin_abs(n(-5))), "5");
    EXPECT_EQ(text(num_builtin_abs(d(-2.5))), "2.5");
    EXPECT_EQ(text(num_builtin_pow(n(2), n(10))), "1024");
    EXPECT_EQ(text(num_builtin_pow(n(2), n(-1))), "0.5");
    EXPECT_EQ(text(num_builtin_sqrt(n(16))), "4");
    EXPECT_EQ(text(num_builtin_exp(nullptr)), "1");
    EXPECT_EQ(num_builtin_log(n(1)), nullptr); // 0
    EXPECT_EQ(num_builtin_sqrt(n(-4)), nullptr);
    EXPECT_EQ(num_builtin_log(nullptr), nullptr);
    EXPECT_EQ(num_builtin_exp(n(100000)), nullptr);
    EXPECT_EQ(num_builtin_pow(n(10), n(400)), nullptr);
}

} // namespace
