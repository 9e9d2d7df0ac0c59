// Texts as chains of lines: appending, navigation, tab expansion and the Text built-ins.
#include <gtest/gtest.h>
#include "tests/unit/text_of.h"
#include <string>
#include <vector>
#include "core/arena.h"
#include "core/error.h"
#include "core/line.h"
#include "core/runstate.h"
#include "core/value.h"
#include "tests/unit/in_memory.h"
#include "lang/parse.h"
#include "lang/text.h"

namespace {

using Texts = InMemory;


// Reads the characters from the line record itself. A value that has no line record and a line
// without text both give "", so tests that need the difference check the pointer.
std::string chars(quax* line) {
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    return t ? t : "";
}

// A tab moves to the next multiple of eight: after "abcde" it adds three blanks, after "a" seven.
// Reading ends at a line break, and trailing blanks are dropped.
TEST_F(Texts, TabsExpandToMultiplesOfEight) {
    const std::pair<const char*, std::string> cases[] = {
        {"\tx", std::string(8, ' ') + "x"},
        {"abcde\tx", "abcde   x"},
        {"a\tb", "a" + std::string(7, ' ') + "b"},
        {"abc   \r\n", "abc"},
        {"     ", ""},
        {"ab\ncd", "ab"},
        {"", ""},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(text_expand_tabs(in), out) << in;
}

TEST_F(Texts, ExpansionStaysInsideTheLineBuffer) {
    std::string many;
    // Each pair grows to eight characters, so 1000 pairs would need 8000.
    for (int i = 0; i < 1000; ++i) many += "a\t"; // 8000 characters once expanded
    std::string out = text_expand_tabs(many.c_str());
    // One byte of the buffer stays free for the ending zero. Blanks left at the cut are dropped,
    // so the last character is still an a.
    EXPECT_LE(out.size(), TEXT_LINE_BUFFER - 1);
    EXPECT_EQ(out.back(), 'a');
    // The buffer may be handed back in.
    char* again = text_expand_tabs(text_expand_tabs("x\ty"));
    // The inner result lies in the buffer the outer call writes to, so the input must not be
    // overwritten before it is read.
    EXPECT_STREQ(again, "x       y");
}

// The built-ins count lines from 1, while text_get_line and text_line_number count from 0: the
// last of three lines has position 3 but number 2. text_builtin_len gives that number, not the
// count of lines, so 1 has to be added to reach the last line.
TEST_F(Texts, ThreeLinesNumberedFromTheTop) {
    quax* top = text_of({"one", "two", "three"});
    quax* last = text_get_last(top);
    EXPECT_EQ(chars(last), "three");
    EXPECT_EQ(text_builtin_at(top, itoq(1)), top);
    EXPECT_EQ(text_builtin_at(top, itoq(3)), last);
    EXPECT_EQ(text_builtin_at(top, itoq(4)), nullptr);
    EXPECT_EQ(text_builtin_at(top, itoq(0)), nullptr);
    EXPECT_EQ(q_int(text_builtin_pos(last)), 3);
    EXPECT_EQ(text_builtin_prev(top), nullptr);
    EXPECT_EQ(text_builtin_next(last), nullptr);
    EXPECT_EQ(chars(text_builtin_prev(last)), "two");
    EXPECT_EQ(chars(text_builtin_next(top)), "two");
    EXPECT_EQ(q_int(text_builtin_len(top)), 2);
    EXPECT_EQ(text_builtin_at(top, itoq(q_int(text_builtin_len(top)) + 1)), last);
    EXPECT_EQ(text_builtin_top(last), top);
    EXPECT_EQ(text_get_line(1, last), text_get_next(top));
    EXPECT_EQ(text_line_number(last), 2);
}

// The last line has number 0, which is returned as null, the same result as for a value that is no
// text.
TEST_F(Texts, AOneLineTextHasLengthNull) {
    quax* one = text_of({"only"});
    EXPECT_EQ(text_builtin_len(one), nullptr);
    EXPECT_EQ(q_int(text_builtin_pos(one)), 1);
    EXPECT_EQ(text_builtin_bot(one), one);
    EXPECT_EQ(text_builtin_len(itoq(4)), nullptr);
}

TEST_F(Texts, EmptyEndLinesAreDropped) {
    quax* top = text_of({"a", "b", "", "   "});
    // line_count leaves out the top line, so four lines give 3. Asking for the length removes the
    // empty lines at the end, including the one of blanks, and the count falls to 1: the query
    // changes the text.
    EXPECT_EQ(line_of(top)->line_count, 3);
    EXPECT_EQ(q_int(text_builtin_len(top)), 1);
    EXPECT_EQ(line_of(top)->line_count, 1);
    EXPECT_EQ(chars(text_get_last(top)), "b");
    EXPECT_EQ(text_get_next(text_get_last(top)), nullptr);

    quax* more = text_of({"a", "b", ""});
    EXPECT_EQ(chars(text_builtin_bot(more)), "b");
    quax* third = text_of({"x", "", ""});
    // Moving on trims as well. With only empty lines after it, the top has no next line and is
    // left alone.
    EXPECT_EQ(text_builtin_next(third), nullptr) << "only empty lines follow";
    EXPECT_EQ(line_of(third)->line_count, 0);
}

// Such a value acts as its own top and bottom and has no next line.
TEST_F(Texts, BotOfAValueThatIsNoText) {
    quax* n = itoq(42);
    EXPECT_EQ(text_builtin_bot(n), n);
    EXPECT_EQ(text_builtin_bot(nullptr), nullptr);
    EXPECT_EQ(text_get_top(n), n);
    EXPECT_EQ(text_get_next(n), nullptr);
    EXPECT_EQ(text_builtin_ptr(n), n);
}

TEST_F(Texts, SettingALineReplacesItsWords) {
    quax* top = text_of({"first", "second"});
    quax* line = text_get_next(top);
    // Parsed beforehand, so that there are old words which setting the line has to discard.
    word_ensure_parsed(line);
    ASSERT_EQ(line_of(line)->count, 1);
    // The flags of the whole text are kept in its top line. They are cleared here so that the
    // check below sees what text_set_line sets for a change in the second line.
    line_of(top)->flags &= static_cast<uint16_t>(~(LR_CHANGED | LR_PAGES_CHANGED));
    EXPECT_EQ(text_set_line("\tnew words  ", line), line);
    line_record* r = line_of(line);
    EXPECT_EQ(chars(line), "        new words");
    EXPECT_EQ(r->indent, 8);
    EXPECT_EQ(r->entries, FAR_NULL) << "the words are parsed again when needed";
    EXPECT_EQ(line_of(top)->flags & (LR_CHANGED | LR_PAGES_CHANGED), LR_CHANGED | LR_PAGES_CHANGED);
    // Words count from 0, so 1 is the second one, read from the new characters.
    EXPECT_STREQ(qtos(word_get(1, 'v', line)), "words");
    // Setting a line from its own characters works.
    text_set_line(line_text(r), line);
    EXPECT_EQ(chars(line), "        new words");

    quax* s = store_new_record(0, 0, "Struct", "keep", nullptr);
    EXPECT_EQ(text_set_line("other", s), s);
    EXPECT_EQ(chars(s), "keep") << "a structure is no line of a text";
}

TEST_F(Texts, IndentsAndLengths) {
    quax* top = text_of({"  two", ""});
    // The first argument is the answer for a line without text. A value that is no line gives 0
    // instead.
    EXPECT_EQ(text_line_indent(99, top), 2);
    EXPECT_EQ(text_line_indent(99, text_get_next(top)), 99) << "a line without text";
    EXPECT_EQ(text_line_indent(99, itoq(3)), 0);
    // The two leading blanks belong to the length; a number is as long as its digits.
    EXPECT_EQ(text_line_length(top), 5u);
    EXPECT_EQ(text_line_length(stoq("abcdefghijk")), 11u);
    EXPECT_EQ(text_line_length(itoq(1234)), 4u);
    EXPECT_EQ(text_line_length(nullptr), 0u);
}

// The top line sets the indent, here 2. The second line reaches 4 + 5 = 9 and the empty one is
// passed over, but "b" has indent 0 and ends the search, so the longer last line doesn't count.
TEST_F(Texts, WidthOfTheLinesIndentedAsDeep) {
    quax* top = text_of({"  a", "    abcde", "", "b", "  zzzzzzzzzzzz"});
    EXPECT_EQ(q_int(text_builtin_wid(top)), 9) << "stops at the first line indented less";
    EXPECT_EQ(q_int(text_builtin_wid(text_of({"ab", "  abcdef", "x"}))), 8);
    EXPECT_EQ(text_builtin_wid(itoq(5)), nullptr);
}

// Without a text to append to, the value starts a new one and becomes its top. Later values go to
// the end, whichever line is passed, and a number is stored as its digits.
TEST_F(Texts, TextAddAppendsToTheEnd) {
    quax* top = text_builtin_add(stoq("one"), nullptr);
    text_builtin_add(stoq("two"), top);
    quax* three = text_builtin_add(itoq(3), text_get_next(top)); // any line of the text will do
    EXPECT_EQ(chars(three), "3");
    EXPECT_EQ(line_of(top)->line_count, 2);
    EXPECT_EQ(text_get_last(top), three);
    EXPECT_EQ(text_line_number(three), 2);
}

} // namespace
