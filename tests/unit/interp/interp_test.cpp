// The interpreter run on method texts in memory: preparation and evaluation of a line, calls of
// built-ins and methods, frames and locals, Quax:Do, and the errors of lines.
#include <cstring>
#include <string>
#include "lang/builtin.h"
#include "tests/unit/interp/fixture.h"

namespace {

// Checks the interpreter from the preparation of one line up to calls across frames and jobs. Two
// built-ins of class Test are defined for it: Len gives a value to compute with, and Probe records
// the arguments it received in seen. Tests store method texts with method(), run an expression
// with run(), and compare the result as text, where "~" stands for null. Errors are read from the
// collected boxes, so a test that provokes several clears them in between.
quax* str_len(quax* s) {
    const char* t = qtos(val_resolve(s));
    return itoq(t ? static_cast<int32_t>(std::strlen(t)) : 0);
}
// Joins its arguments with "/" ("~" for a missing one), so tests see what a call received.
std::string seen;
quax* probe3(quax* a, quax* b, quax* c) {
    seen = interp_text(a) + "/" + interp_text(b) + "/" + interp_text(c);
    return nullptr;
}
// Takes no parameters and gives a non-null value, so a call made in spite of the limit would show
// in the result.
quax* eleven() { return val_true(); }

struct Calls : Interp {
    void SetUp() override {
        Interp::SetUp();
        static bool defined = false;
        // The definitions are made once per process, as the fixture also loads the interpreter
        // only once. seen is cleared for every test.
        if (!defined) {
            define_builtin("len", "test", str_len);
            define_builtin("probe", "test", probe3);
            defined = true;
        }
        seen.clear();
    }
};

// Writes each prepared word as its text followed by its flags in two hex digits, with a space
// between words. A value that is not text appears as "call" for a built-in and as "#" otherwise,
// so the number 1 with flags 01 becomes "#01".
std::string flags_of(quax* line) {
    std::string out;
    line_record* r = line_of(line);
    for (int i = 0; i < r->count; i++) {
        word_entry& e = line_entries(r)[i];
        char buf[64];
        const char* t = q_is_text(&e.value) ? qtos(&e.value) : (e.flags & WE_BUILTIN) ? "call" : "#";
        std::snprintf(buf, sizeof buf, "%s%s%02x", i ? " " : "", t, e.flags);
        out += buf;
    }
    return out;
}

TEST_F(Calls, TheWorkedExampleRunsWordByWord) {
    quax* m = method({"calc s", "  New y", "  y = Test:Len(s) + 1", "  Return y"});
    quax* line = text_get_line(2, m);
    prepare_line(0, line);
    EXPECT_EQ(flags_of(line), "y00 =11 call05 (00 s00 )00 +11 #01")
        << "operators marked, the built-in holds its handler, y and s stay plain words";

    // Len gives 5 for 'hello', and 1 is added.
    EXPECT_EQ(run("calc('hello')"), "6");
    EXPECT_EQ(interp_boxes, "") << "a call was made: no 712";

    // The line itself leaves no value: run in a frame whose locals are y and s.
    run_push_frame();
    // The line is run without its method, so the test must supply the locals that the header and
    // New would have made. With s as "abc" the line computes 3 + 1.
    frame_add_local(stoq("y"), nullptr);
    frame_add_local(stoq("s"), stoq("abc"));
    run_set_line(line);
    EXPECT_EQ(run_line(0), nullptr);
    EXPECT_EQ(local("y"), "4");
    EXPECT_EQ(run_operand_count(), line_of(run_frame_head())->first_operand) << "the stack is cut back";
    run_pop_frame();
}

TEST_F(Calls, ArgumentsComeFromTheGroupOnTheRight) {
    method({"two a b", "  Return a + b"});
    EXPECT_EQ(run("Test:Probe(1, 'x', 3)"), "~");
    EXPECT_EQ(seen, "1/x/3") << "commas dropped, first argument first";
    // The inner call is reduced first, so Probe receives 3 and 5 as its first two arguments.
    run("Test:Probe(two(1, 2), 5)");
    EXPECT_EQ(seen, "3/5/~") << "a missing last argument is null";
    run("Test:Probe 7");
    EXPECT_EQ(seen, "~/~/~") << "only the parenthesised group supplies arguments";
    // Len gives 4 and two gives 5, hence 20.
    EXPECT_EQ(run("Test:Len('abcd') * two(2, 3)"), "20");
}

TEST_F(Calls, TheIndentedBlockIsTheMissingArgument) {
    // Two arguments are given, so the block goes to the third parameter. It arrives with its
    // leading spaces, which the expected text includes.
    method({"outer", "  Test:Probe(1, 2)", "    block line", "  Return 0"});
    run("outer");
    EXPECT_EQ(seen, "1/2/    block line");

    method({"blocklen b", "  Return b"});
    method({"second", "  New r", "  r = blocklen", "    the block", "  Return r"});
    EXPECT_EQ(run("second"), "    the block") << "the first parameter without argument takes the block";
}

TEST_F(Calls, MethodsBindParametersAndReturn) {
    // Each call needs its own n: the multiplication by n happens after the inner call has
    // returned.
    method({"fact n", "  If n < 2", "    Return 1", "  Return n * fact(n - 1)"});
    EXPECT_EQ(run("fact(10)"), "3628800");
    method({"noreturn x", "  x = 5"});
    EXPECT_EQ(run("noreturn(1)"), "~") << "a method without Return gives null";
    method({"deep", "  Return Here"});
    EXPECT_EQ(run("deep"), "3") << "first frame, the text's frame, the method's frame";
}

TEST_F(Calls, ErrorsOfCallsAndLines) {
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"nosuch", "Error 720: Can't find method quax : nosuch"},
        {"(1 + 2", "Error 716: Mismatched parentheses in (1 + 2"},
    };
    // Only the beginning of each box is compared, because the box goes on after the message with
    // the line concerned.
    for (const auto& c : cases) {
        interp_boxes.clear();
        run(c.text);
        EXPECT_EQ(interp_boxes.substr(0, std::strlen(c.box)), c.box) << c.text;
    }
    // The table takes at most ten; a handler asked for more is not called.
    interp_boxes.clear();
    EXPECT_EQ(run_call_handler(run_handler_cast(eleven), 11), nullptr);
    // The refused call only leaves its error pending. It reaches the box when err_report is
    // called.
    err_report();
    EXPECT_EQ(first_box(), "Error 333: Too many parameters (limit 10) in function call");
    method({"m711", "  x", "  Return 1"});
    interp_boxes.clear();
    EXPECT_EQ(run("m711"), "~") << "an error stops the method";
    EXPECT_EQ(first_box(), "Error 711: What is x ?") << "711 alone: the 712 is dropped";
    method({"m712", "  5", "  Return 1"});
    interp_boxes.clear();
    run("m712");
    EXPECT_EQ(first_box(), "Error 712: Don't know how to   5");
    // A line that consists of a call alone is valid although its value is not used, so neither 711
    // nor 712 appears and the method goes on to Return 2.
    method({"mstart", "  start", "  Return 2"});
    method({"start", "  Return 1"});
    interp_boxes.clear();
    EXPECT_EQ(run("mstart"), "2");
    EXPECT_EQ(interp_boxes, "");
}

// w is declared as Win, so the class win is searched first for hello, greet and Foo. Only when it
// lacks the method is quax tried. When both fail, the error names the first class and the method
// in lower case.
TEST_F(Calls, ClassOfTheLeftmostArgumentThenTheDefaultClass) {
    method({"win:hello w", "  Return 'win hello'"});
    method({"greet w", "  Return 'quax greet'"});
    method({"makewin", "  New Win:w", "  Return w"});
    method({"try1", "  New Win:w", "  Return hello(w)"});
    method({"try2", "  New Win:w", "  Return greet(w)"});
    method({"try3", "  New Win:w", "  Return Foo(w)"});
    EXPECT_EQ(run("try1"), "win hello");
    EXPECT_EQ(run("try2"), "quax greet") << "not in win: the default class";
    interp_boxes.clear();
    run("try3");
    EXPECT_EQ(first_box(), "Error 720: Can't find method win : foo");
}

TEST_F(Calls, QuaxDoSeesTheCallersLocals) {
    // The text given to Quax:Do computes 41 + 1 from the local of outer. In contrast, peek is a
    // method with a frame of its own and finds no x.
    method({"outer", "  New x", "  x = 41", "  Return Quax:Do('x + 1', 0)"});
    EXPECT_EQ(run("outer"), "42");
    method({"peek", "  Return x"});
    method({"outer2", "  New x", "  x = 41", "  Return peek"});
    interp_boxes.clear();
    run("outer2");
    EXPECT_EQ(first_box(), "Error 711: What is x ?") << "a called method sees only its own";
    for (const char* job : {"3", "-1", "7"}) {
        std::string t = std::string("Quax:Do('5', ") + job + ")";
        EXPECT_EQ(run(t.c_str()), "~") << "job " << job << " selects nothing";
        EXPECT_EQ(job_current, 0);
    }
    EXPECT_EQ(run("Quax:Do('', 2)"), "~");
    EXPECT_EQ(job_current, 0) << "an empty text leaves the job unchanged";
}

TEST_F(Calls, CommentsAndDeeperLinesAreNotRun) {
    // Had the deeper line run, the result would be 51; had only the comment run, it would be 101.
    method({"walk", "  New n", "  n = 1", "  | n = 100", "    n = 50", "  n = n + 1", "  Return n"});
    EXPECT_EQ(run("walk"), "2");
}

TEST_F(Calls, WarningsGoOnErrorsStopTheMethod) {
    method({"warn", "  New s", "  s = s->missing", "  Return 3"});
    EXPECT_EQ(run("warn"), "3") << "no class check here: nothing to warn of";
    // The error in inner ends inner with null. outer then assigns that null to r and carries on
    // with its next line.
    method({"inner", "  x", "  Return 1"});
    method({"outer", "  New r", "  r = inner", "  Return 'after'"});
    EXPECT_EQ(run("outer"), "after") << "only the method where the error is reported stops";
}

TEST_F(Calls, FramesOutliveAFlushAndAJobSwitch) {
    // The flush comes between storing and reading x, so the text must still be reachable through
    // the frame afterwards.
    method({"keep", "  New x", "  x = 'a long text value'", "  Quax:Flush(0)", "  Return x"});
    EXPECT_EQ(run("keep"), "a long text value");
    EXPECT_EQ(interp_boxes, "");
    method({"other", "  New x", "  x = 41", "  Quax:Do('x = x + 1', 2)", "  Return x"});
    EXPECT_EQ(run("other"), "41") << "the debugger's job does not see the program's locals";
    EXPECT_EQ(job_current, 0) << "the job is given back";
}

TEST_F(Calls, EditsOfARunningTextMoveTheFramesLine) {
    quax* t = method({"edited", "  a", "  b", "  c", "  d", "  e", "  f"});
    run_push_frame();
    run_set_line(text_get_line(2, t));
    EXPECT_EQ(run_scan_frame_lines('c', 0, text_get_line(2, t)), 1) << "job 0 runs that line";
    EXPECT_EQ(run_scan_frame_lines('k', 0, text_get_line(2, t)), 0) << "the running frame does not count";
    EXPECT_EQ(run_scan_frame_lines('w', 0, text_get_line(5, t)), 1);
    EXPECT_EQ(run_scan_frame_lines('c', 0, text_get_line(3, t)), 0);
    run_scan_frame_lines('i', 3, text_get_line(1, t));
    EXPECT_EQ(text_line_number(run_current_line), 5) << "three lines inserted above it";
    // The edit leaves the current depth in the marker. Popping the frame does not clear it, which
    // is why the test resets it by hand at the end.
    EXPECT_EQ(run_edit_marker[0], run_depth);
    run_scan_frame_lines('i', 2, text_get_line(6, t));
    EXPECT_EQ(text_line_number(run_current_line), 5) << "lines below do not move it";
    run_pop_frame();
    EXPECT_EQ(run_edit_marker[0], 2) << "the callers' loops still look for their lines";
    run_edit_marker[0] = 0;
}

} // namespace
