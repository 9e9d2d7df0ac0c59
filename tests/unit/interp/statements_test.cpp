// Statement words on small method texts: conditions, loops, Switch, Return, New and the output
// words.
#include <string>
#include "tests/unit/interp/fixture.h"

namespace {

using Statements = Interp;

// Runs statement words in short methods whose results show which blocks ran and how often. Many
// methods build a text or a number digit by digit, so the order of the steps can be read from the
// result. Variables made by New start as null, which counts as nothing in an addition, so several
// counters are never set to 0. Misused words are checked through the first error box.
TEST_F(Statements, IfAndElse) {
    method({"pick v", "  If v", "    Return 'yes'", "  Else", "    Return 'no'"});
    const std::pair<const char*, const char*> cases[] = {
        {"pick(1)", "yes"}, {"pick(0)", "no"},   {"pick('')", "no"},  {"pick(Null)", "no"},
        {"pick(0.0)", "no"}, {"pick('a')", "yes"}, {"pick(0.5)", "yes"},
    };
    for (auto [call, want] : cases) EXPECT_EQ(run(call), want) << call;

    // Each block adds its own letter and the last line adds d, so "abd" shows that one branch ran
    // and the method went on after it.
    method({"cmp x", "  New r", "  r = 'a'", "  If x = 3", "    r = r + 'b'", "  Else", "    r = r + 'c'",
            "  r = r + 'd'", "  Return r"});
    EXPECT_EQ(run("cmp(3)"), "abd") << "«If x = 3» compares";
    EXPECT_EQ(run("cmp(4)"), "acd");
    method({"noelse x", "  New r", "  r = 1", "  If x", "    r = 2", "  Return r"});
    EXPECT_EQ(run("noelse(0)"), "1");
    EXPECT_EQ(run("noelse(1)"), "2");
    // Else needs an If before it at its level; as the first line it is an error.
    method({"lonely", "  Else", "  Return 1"});
    run("lonely");
    EXPECT_EQ(first_box(), "Error 301: Misplaced 'else'");
}

TEST_F(Statements, WhileBreakAndContinue) {
    // Three rounds leave n at 30 and x at 3, together 33.
    method({"loop", "  New x n", "  While x < 3", "    x = x + 1", "    n = n + 10", "  Return n + x"});
    EXPECT_EQ(run("loop"), "33");
    // For each i, j reaches 3 before the Break, so n grows by 2 per round and ends at 6. i has
    // moved on to 4, hence 6 * 10 + 4.
    method({"nested", "  New i j n", "  For (i = 1 Thru 3)", "    j = 0", "    While 1", "      j = j + 1",
            "      If j > 2", "        Break", "      n = n + 1", "  Return n * 10 + i"});
    EXPECT_EQ(run("nested"), "64") << "Break leaves only the While";
    // Only 3 is left out: 1 + 2 + 4 + 5 = 12. Continue must still step i, or the loop would stay
    // at 3.
    method({"skip", "  New i n", "  For (i = 1 Thru 5)", "    If i = 3", "      Continue", "    n = n + i",
            "  Return n"});
    EXPECT_EQ(run("skip"), "12");
}

TEST_F(Statements, ForCounts) {
    method({"up", "  New i n", "  For (i = 1 Thru 3)", "    n = n * 10 + i", "  Return n * 10 + i"});
    EXPECT_EQ(run("up"), "1234") << "1, 2, 3, then i holds 4";
    method({"down", "  New i n", "  For (i = 3 Thru 1 Step -1)", "    n = n * 10 + i", "  Return n"});
    EXPECT_EQ(run("down"), "321");
    // 40000 lies above 32767, the largest 16-bit signed value.
    method({"wide", "  New i n", "  For (i = 1 Thru 40000)", "    n = n + 1", "  Return n"});
    EXPECT_EQ(run("wide"), "40000") << "bounds are 32-bit";
    // For does not create its variable. Without New the method stops at the loop, so neither
    // Return is reached.
    method({"undeclared", "  For (k = 1 Thru 2)", "    Return 5", "  Return 6"});
    EXPECT_EQ(run("undeclared"), "~");
    EXPECT_EQ(first_box(), "Error 304: Missing value k in For function");
    interp_boxes.clear();
    method({"to", "  New i", "  For (i = 1 To 2)", "  Return 1"});
    run("to");
    EXPECT_EQ(first_box(), "Error 301: Use \"thru\", not \"to\"");
}

TEST_F(Statements, SwitchAndCase) {
    // A Case without a block shares the next block, so 1 and 2 give the same text. The block of
    // Case 2 does not run on into that of Case 3. For 4 no case fits and r stays null.
    method({"sw x", "  New r", "  Switch x", "    Case 1", "    Case 2", "      r = 'one or two'", "    Case 3",
            "      r = 'three'", "  Return r"});
    EXPECT_EQ(run("sw(1)"), "one or two");
    EXPECT_EQ(run("sw(2)"), "one or two");
    EXPECT_EQ(run("sw(3)"), "three");
    EXPECT_EQ(run("sw(4)"), "~");
    method({"swe x", "  New r", "  Switch x", "    Case 'A'", "      r = 'a'", "    Else", "      r = 'other'",
            "  r = r + '!'", "  Return r"});
    EXPECT_EQ(run("swe('a')"), "a!") << "case values are lower-cased";
    EXPECT_EQ(run("swe('b')"), "other!");
    // 0 and the empty text count as false, so the first two cases are passed over.
    method({"first", "  New r", "  Switch", "    Case 0", "      r = 'zero'", "    Case ''", "      r = 'empty'",
            "    Case 'x'", "      r = 'x'", "  Return r"});
    EXPECT_EQ(run("first"), "x") << "without a value the first true case runs";
}

TEST_F(Statements, ReturnNewAndShow) {
    method({"ret x", "  If x", "    Return 'early'", "  Else", "    Return 'else'", "  Return 'late'"});
    EXPECT_EQ(run("ret(1)"), "early");
    // New must come before other statements. Here Say has already run, so New fails and the method
    // gives null.
    method({"late", "  Quax:Say('a')", "  New x", "  Return 1"});
    interp_boxes.clear();
    EXPECT_EQ(run("late"), "~");
    EXPECT_EQ(first_box(), "Error 720: New x is not at method top");
    // late has already said 'a', which would otherwise stand before the output of Show.
    interp_clear_said();
    run("Quax:Show(5, 'count')");
    run("Quax:Show(Null, Null)");
    EXPECT_EQ(interp_said(), "count:5 (Null) ");
    // The first frame and the frame of the text itself make 2.
    EXPECT_EQ(run("Here"), "2");
    EXPECT_EQ(run("Ok"), "1");
    EXPECT_EQ(run("False"), "~");
}

} // namespace
