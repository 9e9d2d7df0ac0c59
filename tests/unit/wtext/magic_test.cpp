// The expander: braces found through nesting and quotes, expressions evaluated by the
// interpreter, the 512-byte limit, window-text lines joined by "&", and the measuring of texts
// that windows are sized by.
#include <gtest/gtest.h>
#include <string>
#include "core/error.h"
#include "core/memory.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "tests/unit/text_of.h"
#include "tests/unit/wtext/fixture.h"
#include "window/magic.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

using Expand = WindowText;

std::string expanded(bool on, const char* text) {
    char* out = magic_expand(on, text);
    std::string s = out ? out : "~";
    mem_far_free(out, "QUAXINT");
    return s;
}

TEST(MagicBraces, TheClosingBraceIsFoundThroughNestingAndQuotes) {
    struct Case {
        const char* after_open;
        int close;  // -1: none
    } cases[] = {
        {"a}b", 1},
        {"a{b}c}d", 5},
        {"{{}}}", 4},
        {"\"}\"}", 3},
        {"'}'}", 3},
        {"\"it's\"}", 6},        // a single quote inside a double-quoted string
        {"'say \"x'}", 8},       // and a double quote inside a single-quoted one
        {"\"{\"}", 3},
        {"abc", -1},
        {"\"}", -1},
        {"a{b}", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        const char* found = magic_match_brace(c.after_open);
        EXPECT_EQ(found ? static_cast<int>(found - c.after_open) : -1, c.close) << c.after_open;
    }
}

TEST_F(Expand, ExpressionsAreEvaluatedOnlyWithTheSwitchOn) {
    struct Case {
        bool on;
        const char* text;
        const char* out;
    } cases[] = {
        {false, "a {1 + 2} b", "a {1 + 2} b"},
        {true, "a {1 + 2} b", "a 3 b"},
        {true, "{\"x}y\"}!", "x}y!"},
        {true, "x{null}y", "xy"},          // a null result leaves nothing
        {true, "{1}{2}", "12"},
        {true, "no braces", "no braces"},
        {true, "{", "{"},                  // one character is never expanded
        {true, "", "~"},
        {true, "{null}", "~"},             // an empty result is null
    };
    for (const Case& c : cases) EXPECT_EQ(expanded(c.on, c.text), c.out) << c.text;
    EXPECT_EQ(magic_expand(true, nullptr), nullptr);
    EXPECT_EQ(err_number, 0);
}

TEST_F(Expand, ASaidTextHasItsExpressionsSaidInPlace) {
    open(2, 20, 'l');
    win_say("a {1 + 1} b {null}c");
    EXPECT_EQ(row(0), "a 2 b c             ");
    w->magic = 0;
    win_say(" {1}");
    EXPECT_EQ(row(0), "a 2 b c {1}         ");
}

TEST_F(Expand, AnUnmatchedBraceWarnsAndTheRestIsWritten) {
    EXPECT_EQ(expanded(true, "a {b"), "a b");
    EXPECT_EQ(err_number, 20721);
}

TEST_F(Expand, TheResultStaysWithin512Characters) {
    std::string text = "{7}" + std::string(600, 'a');
    EXPECT_EQ(expanded(true, text.c_str()), "7");  // the piece that did not fit is left out
    EXPECT_EQ(err_number, 20701);
    err_clear();
    std::string full(511, 'b');
    EXPECT_EQ(expanded(false, full.c_str()), full);
    EXPECT_EQ(err_number, 0);
}

TEST_F(Expand, WindowTextLinesEndingInAnAmpersandAreJoined) {
    struct Case {
        const char* first;
        const char* row;
    } cases[] = {
        {"ab &", "ab cd     "},
        {"ab   &", "ab cd     "},
        {"ab&", "abcd      "},
    };
    for (const Case& c : cases) {
        open(3, 10, 'l');
        magic_print_line(c.first);
        magic_print_line("cd");
        EXPECT_EQ(row(0), c.row) << c.first;
        EXPECT_EQ(w->currow, 1) << c.first;
    }
    // With magic off the "&" is text like any other.
    open(3, 10, 'l');
    w->magic = 0;
    magic_print_line("ab &");
    EXPECT_EQ(row(0), "ab &      ");
    EXPECT_EQ(w->currow, 1);
}

TEST_F(Expand, AResultOfSeveralLinesIsPrintedOnTheWindowLine) {
    quax* top = nullptr;
    for (const char* l : {"three", "  New r", "  r = block", "    one", "    two", "    three", "  Return r"}) {
        quax* line = text_append_line(l, top);
        if (!top) top = line;
    }
    run_stub_method("quax", "three", top);
    quax* block = text_append_line("block b", nullptr);
    text_append_line("  Return b", block);
    run_stub_method("quax", "block", block);
    open(3, 30, 'l');
    magic_print_line("a {three} z");
    EXPECT_EQ(row(0), "a onetwothree z               ");
    EXPECT_EQ(w->currow, 1);
    // Measured piece by piece: the width is that of the joined line, and each piece that is
    // not continued counts a row of its own.
    quax* shown = text_of({"a {three} z"});
    EXPECT_EQ(magic_line_width(true, shown), 15);
    EXPECT_EQ(magic_count_lines(0, 10, shown), 3);
}

TEST_F(Expand, LinesAreCountedWithWordWrap) {
    struct Case {
        std::initializer_list<const char*> lines;
        int16_t indent, width;
        int32_t count;
    } cases[] = {
        {{"  aaa", "  bbb", "", ""}, 2, 0, 2},                  // empty lines at the end do not count
        {{"  aaa", "", "  bbb"}, 2, 0, 3},
        {{"  " "abcdefghijklmnopqrstuvwxy"}, 2, 10, 3},        // 25 characters without a blank
        {{"  hello world foo"}, 2, 10, 2},
        {{"  hello world foo", "  x"}, 2, 10, 3},
        {{"  a", "  b", "c", "  d"}, 2, 0, 2},                 // the walk stops at a line indented less
        {{"  abc &", "  def"}, 2, 20, 1},                      // a continued line counts no row
        {{"  abc &", "  def &"}, 2, 20, 1},                    // but the row it leaves begun at the end does
        {{"  abc &", "", "  def"}, 2, 20, 2},
        {{"  Can't Rewind out &", "  of an Indent.", "  How about moving &", "  forward out of   &",
          "  the indent, then &", "  back from there? &"}, 2, 30, 4},  // joined rows wrap at the width
        {{"one", "two", "three"}, 0, 0, 3},                    // from the last line's number kept with the top line
    };
    for (const Case& c : cases) {
        quax* text = text_of(c.lines);
        EXPECT_EQ(magic_count_lines(c.indent, c.width, text), c.count) << *c.lines.begin();
    }
    EXPECT_EQ(magic_count_lines(2, 10, nullptr), 0);
    EXPECT_EQ(magic_count_lines(2, 10, itoq(5)), 1);
}

TEST_F(Expand, TheWidestLineIsMeasuredFromTheFirstLinesIndent) {
    quax* text = text_of({"  abc", "  abcdefg", "    ab", "x", "  much longer line"});
    EXPECT_EQ(magic_widest_line(10, false, text), 9);  // the raw text, its indent included
    EXPECT_EQ(magic_widest_line(10, true, text), 7);
    EXPECT_EQ(magic_widest_line(1, false, text), 5);
    EXPECT_EQ(magic_widest_line(10, true, itoq(3)), 0);
    open(2, 40, 'l');
    quax* with_expression = text_of({"  {1 + 2}xx"});
    EXPECT_EQ(magic_widest_line(5, true, with_expression), 3);
    EXPECT_EQ(magic_line_width(false, with_expression), 11);
}

}  // namespace
