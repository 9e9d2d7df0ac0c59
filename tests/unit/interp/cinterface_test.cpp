// The C interface: translated methods called from the interpreter and calling it back, and the
// pieces translated code uses on their own.
#include <string>
#include "lang/builtin.h"
#include "lang/cinterface.h"
#include "lang/statement.h"
#include "tests/unit/interp/fixture.h"

// These stay outside the unnamed namespace: declared inside it they would name different
// functions, local to this file, and would not link.
quax* demo_twice(quax* a);
quax* demo_back(quax* s);
quax* demo_count(quax* n);
int32_t demo_read_int(quax* v);
quax* demo_forty();
quax* demo_true();

namespace {

quax* test_len(quax* s) {
    // The text may be null, and a std::string can't be built from a null pointer, so that case
    // counts as length 0.
    const char* t = qtos(val_resolve(s));
    return itoq(t ? static_cast<int32_t>(std::string(t).size()) : 0);
}

struct CInterface : Interp {
    void SetUp() override {
        Interp::SetUp();
        // SetUp runs before every test, but the built-ins outlive a single test, so the static
        // flag has them defined once per process.
        static bool defined = false;
        if (!defined) {
            define_builtin("twice", "demo", demo_twice);
            define_builtin("back", "demo", demo_back);
            define_builtin("count", "demo", demo_count);
            define_builtin("len", "test", test_len);
            defined = true;
        }
    }
};

// Calls go both ways here: run enters a translated method, which may call an interpreted one, and
// viac is interpreted code calling Demo:Twice, 5 doubled plus 1 giving 11. Count(100) is the sum
// of 1 to 100, and 40000 is past the 16-bit limit of 32767.
TEST_F(CInterface, InterpreterAndTranslatedCodeCallEachOther) {
    method({"plus1 n", "  Return n + 1"});
    EXPECT_EQ(run("Demo:Twice(21)"), "42");
    EXPECT_EQ(run("Demo:Back(4)"), "8") << "plus1 gives 5, and Test:Len 'abc' adds 3";
    EXPECT_EQ(run("Demo:Count(100)"), "5050");
    EXPECT_EQ(demo_read_int(itoq(40000)), 40000) << "a loop bound of translated code is 32-bit";
    method({"viac", "  New x", "  x = Demo:Twice(5) + 1", "  Return x"});
    EXPECT_EQ(run("viac"), "11");
    EXPECT_EQ(run("Here"), "2") << "every frame pushed was popped";
    EXPECT_EQ(interp_boxes, "");
}

// With an empty class name the first value decides: w holds a win structure, so "hello" reaches
// win:hello, while "greet" has no win method and falls back to the one without a class.
TEST_F(CInterface, QcallTakesTheClassOfTheFirstArgument) {
    method({"win:hello w", "  Return 'win hello'"});
    method({"greet w", "  Return 'greet'"});
    quax w{};
    quaxcpy(&w, new_structure(stoq("win")));
    // The list's temporary array lives until the end of the full expression, long enough for the
    // call.
    EXPECT_EQ(interp_text(qcall_values("", "hello", std::initializer_list<quax*>{&w}.begin(), 1)), "win hello");
    EXPECT_EQ(interp_text(qcall_values("", "greet", std::initializer_list<quax*>{&w}.begin(), 1)), "greet");
    quax* extra[] = {stoq("abcd"), itoq(9)};
    EXPECT_EQ(interp_text(qcall_values("test", "len", extra, 2)), "4") << "extra values are dropped";
    // The operand count is back at the frame's first operand, so the calls left nothing on the
    // stack.
    EXPECT_EQ(run_operand_count(), line_of(run_frame_head())->first_operand);
}

TEST_F(CInterface, MathUnaryAndLoops) {
    quax* one[] = {itoq(1), stoq("5")};
    const char* plus[] = {"+"};
    EXPECT_EQ(interp_text(qmath_values(one, plus, 2)), "6");
    quax* text[] = {stoq("a"), stoq("5")};
    EXPECT_EQ(interp_text(qmath_values(text, plus, 2)), "a5");
    // Eleven values need ten operators, one fewer than the values, and this many is refused with
    // an error.
    quax* many[11];
    const char* ops[10];
    for (int i = 0; i < 11; i++) many[i] = itoq(1);
    for (const char*& o : ops) o = "+";
    qmath_values(many, ops, 11);
    err_report();
    EXPECT_EQ(first_box(), "Error 333: Too many ops");
    // While this flag is set qmath_unary returns null, so it is cleared before the checks that
    // follow.
    quax_return_tf = 0;

    quax v{};
    quaxcpy(&v, stoq("5"));
    EXPECT_EQ(interp_text(qmath_unary("-", &v)), "-5");
    EXPECT_EQ(interp_text(&v), "5");
    EXPECT_TRUE(q_is_text(&v)) << "a single - leaves the variable as it was";
    // Unlike a single minus, ++ writes its result back into the variable.
    qmath_unary("++", &v);
    EXPECT_EQ(interp_text(&v), "6");

    const struct {
        int value, end, step, want;
    } tests[] = {{10, 1, -1, 1}, {-5, 5, 1, 1}, {6, 5, 1, 0}, {0, 1, -1, 0}, {40000, 40000, 1, 1}};
    // The sign of the step picks the comparison and the end value is included: 10 down to 1 goes
    // on, 6 up to 5 stops, and 40000 to 40000 still runs once.
    for (auto t : tests) EXPECT_EQ(qfortest(t.value, t.end, t.step), t.want) << t.value;
}

TEST_F(CInterface, QcallTakesEveryValueAndFindsBuiltInsOfNoClass) {
    // The method adds its last and first parameters, so the result is right only if the fortieth
    // value arrives.
    method({"last a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15 a16 a17 a18 a19 a20 a21 a22 a23 a24 a25 a26 a27 a28 a29 a30 a31 a32 a33 a34 a35 a36 a37 a38 a39 a40", "  Return a40 + a1"});
    EXPECT_EQ(interp_text(demo_forty()), "41") << "the values past 32 reach the method too";
    EXPECT_EQ(interp_text(demo_true()), interp_text(val_true()));
    EXPECT_EQ(interp_boxes, "");
}

TEST_F(CInterface, NoCallWhileTheReturnFlagIsSet) {
    quax_return_tf = 1;
    quax* a[] = {itoq(2)};
    EXPECT_EQ(qcall_values("demo", "twice", a, 1), nullptr);
    EXPECT_EQ(qmath_unary("-", a[0]), nullptr);
    // The depth is taken before the call because a pop without a matching push would remove the
    // caller's frame.
    int16_t depth = run_depth;
    EXPECT_EQ(interp_text(demo_twice(itoq(3))), "~");
    EXPECT_EQ(run_depth, depth) << "a method that leaves before its prologue pops no frame";
    quax_return_tf = 0;
}

} // namespace
