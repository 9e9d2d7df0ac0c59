// Operators as the interpreter reduces them: a table of expressions and their results, and the
// operators that work on variables (prefix, assignment, member access, subscripts).
#include <string>
#include "tests/unit/interp/fixture.h"

namespace {

using Operators = Interp;

// Checks operators by their visible results, first as constant expressions in a table and then
// inside method texts where they read or change variables. A false or zero result appears as "~",
// since it is held as null. Integer results that leave the 32-bit range become doubles and print
// with a decimal point. Each table row must also raise no error box, division by zero included.
TEST_F(Operators, ExpressionsAndTheirResults) {
    const struct {
        const char* expression;
        const char* result; // "~" for null
    } cases[] = {
        {"2 + 3 * 4", "14"},
        {"10 - 4 - 3", "3"}, // left to right
        {"1 < 2 & 0", "~"},  // (1 < 2) & 0
        {"7 / 2", "3.5"},
        {"6 / 3", "2"},
        {"5 / 0", "~"},
        {"5 % 0", "~"}, // no trap: 0, as for division
        {"7 % 3", "1"},
        {"2147483647 + 1", "2147483648.0"},
        {"-2147483647 - 1 - 1", "-2147483649.0"},
        {"12 & 10", "8"},
        {"12 ? 3", "15"},
        {"1.5 + 1.5", "3"}, // a whole double is stored as an integer
        {"2.5 * 2.5", "6.25"},
        {"1.5 > 1", "1"},
        {"1.5 <= 1", "~"},
        {"'5' * '3'", "15"},
        {"'5' + 3", "8"},
        {"'5' + '3'", "53"},
        {"'ab' + 1", "ab1"},
        {"'abc' == 'ABC'", "1"},
        {"'abc' < 'abd'", "1"},
        {"'ab' < 'abc'", "1"}, // a prefix sorts first
        {"'abc' < 'ab'", "~"},
        {"'[' == '{'", "~"},   // only letters fold
        {"3 <> 4", "1"},
        {"3 != 3", "~"},
        {"1 and 0", "~"},
        {"1 AND 2", "1"},
        {"0 or 5", "1"},
        {"'' ?? 0", "~"},
        {"'a' && 'b'", "1"},
        {"(1 + 2) * 3", "9"},
        {"2 * (3 + 4) - 1", "13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.expression), c.result) << c.expression;
        EXPECT_EQ(interp_boxes, "") << c.expression;
        interp_boxes.clear();
    }
}

TEST_F(Operators, NoArithmeticTraps) {
    // The smallest 32-bit integer is built by subtraction, since 2147483648 itself does not fit.
    // Divided by -1 it gives 2147483648, one above the largest integer, so the result is a double.
    // The remainder is null and adds nothing after the space.
    method({"traps", "  New a b", "  a = -2147483647 - 1", "  b = -1", "  Return Quax:Print(a / b) + ' ' + (a % b)"});
    EXPECT_EQ(run("traps"), "2147483648.0 ");
    EXPECT_EQ(interp_boxes, "");
}

TEST_F(Operators, PrefixOrBinaryIsDecidedByTheWords) {
    // n becomes 1, and then 1 - 0 + 1 = 2. The 0 before the last plus is a null value but still an
    // operand.
    method({"count", "  New n", "  n = 0", "  n = n + 1", "  n = n - 0 + 1", "  Return n"});
    EXPECT_EQ(run("count"), "2") << "a left operand of 0 makes '+' binary";
    // -5 * 100 + 5 is -495; had the minus changed x itself, the sum would be -505.
    method({"neg", "  New x y", "  x = 5", "  y = -x", "  Return y * 100 + x"});
    EXPECT_EQ(run("neg"), "-495") << "y is -5, x stays 5";
    // x goes 5, 6, 5, 6, so both prefix operators change the variable in place.
    method({"inc", "  New x", "  x = 5", "  ++x", "  --x", "  ++x", "  Return x"});
    EXPECT_EQ(run("inc"), "6");
    method({"nots", "  New x y", "  x = 0", "  y = !x", "  Return y + ~x"});
    EXPECT_EQ(run("nots"), "~") << "!0 is 1 and ~0 is -1";
    // A minus before a parenthesised group is refused, while the minus before the plain variable x
    // above is accepted.
    method({"grp", "  New a y", "  a = 1", "  y = -(a + 1)", "  Return 1"});
    run("grp");
    EXPECT_EQ(first_box(), "Error 605: Illegal unary operation");
}

TEST_F(Operators, AssignmentLeavesNoValue) {
    method({"asg", "  New x", "  x = 3", "  Return x"});
    EXPECT_EQ(run("asg"), "3");
    // The test pushes a frame of its own to hold x, so that the variable can still be read after
    // the text has ended.
    run_push_frame();
    frame_add_local(stoq("x"), nullptr);
    EXPECT_EQ(run("x = 3"), "~");
    EXPECT_EQ(local("x"), "3") << "in a text run by Quax:Do the callers' locals are visible";
    run_pop_frame();
}

TEST_F(Operators, MembersAndSubscripts) {
    // level was never set, so it is null and adds nothing to 'T'.
    method({"mem", "  New Win:w", "  w->title = 'T'", "  Return w->title + w->level"});
    EXPECT_EQ(run("mem"), "T");
    method({"undecl", "  New Win:w", "  w->nosuch = 4", "  Return w->nosuch"});
    EXPECT_EQ(run("undecl"), "~");
    EXPECT_EQ(first_box(), "Error 20707: Element nosuch is not a member of Class win") << "a warning";
    // The warning must be cleared here, because the check at the end expects no box from the two
    // array methods.
    interp_boxes.clear();
    // Element 3 is set before element 1, so the array need not be filled in order. 7 * 10 + 2
    // gives 72.
    method({"arr", "  New a", "  a[3] = 7", "  a[1] = 2", "  Return a[3] * 10 + a[1]"});
    EXPECT_EQ(run("arr"), "72") << "a variable holding nothing becomes an array";
    // The subscript is itself an expression: i + 1 is 2, the element read back.
    method({"idx", "  New a i", "  i = 1", "  a[i + 1] = 5", "  Return a[2]"});
    EXPECT_EQ(run("idx"), "5");
    EXPECT_EQ(interp_boxes, "");
}

} // namespace
