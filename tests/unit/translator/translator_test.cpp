// The translator's statements: a line of a method, with its parameters and locals, and the C text
// written for it; the spelling of literals and names; the template file.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "lang/builtin.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "tests/unit/system_once.h"
#include "tools/translate.h"
#include "window/keyboard.h"

namespace {

// Serves as the handler of the functions defined in SetUp. The tests compare the C text written
// for a call, so its result plays no part.
quax* say3(quax*, quax*, quax*) { return nullptr; }

// The process number in the name keeps test programs running at the same time out of each other's
// files.
std::string host_dir() { return "/tmp/trnunit" + std::to_string(getpid()); }

// Each test gets a new translator_state, with the global trn pointing to it, and a directory
// holding a template file and the output. The helpers build a text in memory, translate one line
// into the output file and read that file back as lines.
struct Translator : ::testing::Test {
    translator_state state{};
    std::string out_host;

    void SetUp() override {
        ASSERT_TRUE(arena_init());
        // Function definitions outlive a single test, so they are made only when the system is
        // started for the first time in this process.
        if (test_start_system_once()) {
            define_function("say", 3, nullptr, reinterpret_cast<builtin_handler>(say3));
            define_function("odd", 1, nullptr, reinterpret_cast<builtin_handler>(say3));
            define_function("pct", 1, nullptr, reinterpret_cast<builtin_handler>(say3));
        }
        interpreter_state = startup_complete;
        quax_return_tf = 0;
        err_clear();
        job_free_all();
        job_select(0);
        run_push_first_frame();
        // trn must point to the state before the templates are read, because they are stored in
        // it.
        trn = &state;
        // Quiet leaves out the source lines that are otherwise written as C comments, so the
        // expected texts hold only the translation.
        state.quiet = true;
        // The default template file, and a few templates of the user's kind.
        std::string dir = host_dir();
        ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
        std::ifstream def(std::string(QUAX_SOURCE_DIR) + "/tools/quaxfncs.dat");
        std::ofstream t(dir + "/quaxfncs.dat", std::ios::binary);
        t << def.rdbuf() << "say Writes three/f(%q, %n, %s)\nodd/g(%x)\npct/h(%q)%\nnone A name alone\n";
        t.close();
        // The interpreter's file routines take a path with a drive letter, hence the "C:" before
        // the host path; the streams of the test use the host path alone.
        ASSERT_TRUE(trn_read_templates(("C:" + dir + "/quaxfncs.dat").c_str()));
        out_host = dir + "/out.c";
    }
    void TearDown() override {
        // The current line and trn are dropped first, since the state is a member of this fixture
        // and dies with it.
        trn_set_current(nullptr);
        trn = nullptr;
        run_pop_all_frames();
        job_free_all();
        err_clear();
        interpreter_state = 0;
        std::system(("rm -rf " + host_dir()).c_str());
    }

    // The last field tells a parameter, 1, from a local, 2. It changes the C text: a parameter is
    // already a pointer and is written as x, while a local is a struct and is written as
    // (quaxptr)&i.
    void param(const char* name) { state.variables.insert(state.variables.begin(), {"", name, trn_c_name(name), 1}); }
    void local(const char* name) { state.variables.insert(state.variables.begin(), {"", name, trn_c_name(name), 2}); }

    // The lines written for line `at` of a text of these lines.
    std::vector<std::string> lines_for(std::vector<std::string> text, uint16_t at = 0) {
        quax* top = nullptr;
        for (const std::string& l : text) {
            quax* line = text_append_line(l.c_str(), top);
            if (!top) top = line;
        }
        // Removing the old output first means that a failed open cannot leave the lines of an
        // earlier call to be read as new ones.
        std::remove(out_host.c_str());
        state.output = fio_open("w", ("C:" + out_host).c_str());
        EXPECT_NE(state.output, nullptr);
        // trn_statement works on the current line, so the whole text must exist before that line
        // is set; the statement may look at the lines after it.
        trn_set_current(text_get_line(at, top));
        trn_statement();
        // The file is closed before it is read back, so that everything buffered has reached it.
        fio_close(state.output);
        state.output = nullptr;
        std::ifstream in(out_host, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::vector<std::string> out;
        std::string all = s.str(), line;
        for (size_t i = 0; i < all.size(); i++) {
            // Carriage returns are dropped, so the expected lines need none. A line counts only
            // once its newline is seen.
            if (all[i] == '\r') continue;
            if (all[i] == '\n') out.push_back(line), line.clear();
            else line += all[i];
        }
        return out;
    }
    // The statement written for line `at`, without the empty block a statement word with no
    // block of its own gets.
    std::string statement_at(std::vector<std::string> text, uint16_t at) {
        std::vector<std::string> out = lines_for(text, at);
        // The last line is dropped only if it is "{}" after its indentation. The test for npos
        // comes first because substr with npos as its start would throw on a blank line.
        if (!out.empty() && out.back().find_first_not_of(' ') != std::string::npos &&
            out.back().substr(out.back().find_first_not_of(' ')) == "{}")
            out.pop_back();
        // Only the last remaining line is returned; tests that expect several lines call lines_for
        // instead. The words "(nothing)" make an empty output readable in a failure message.
        return out.empty() ? "(nothing)" : out.back();
    }
    // The one statement written for a line indented by 2.
    std::string statement(const char* text) {
        std::string s = statement_at({std::string("  ") + text}, 0);
        return s.substr(s.find_first_not_of(' '));
    }
};

TEST_F(Translator, Expressions) {
    param("x");
    param("a");
    param("b");
    param("c");
    param("d");
    local("n");
    local("i");
    // The cases show several rules. Operators get their C spelling, so <> becomes != and "and"
    // becomes &&, and called names are put in lower case. In a sum the first literal is made a
    // value with stoq, while a later one is passed as plain text followed by 0. In a template, %q
    // passes a value, %n a number and %s a text, so Say("Hi", 3, x) gives f(stoq("Hi"), 3,
    // qtos(x)).
    const struct {
        const char* line;
        const char* c;
    } cases[] = {
        {"x = 5", "qcpy(x,itoq(5));"},
        {"n = 5", "qnearcpy((quaxnear)&n,itoq(5));"},
        {"x = 0", "qcpy(x,itoq(0));"},
        {"x = 1.5", "qcpy(x,ftoq(1.5));"},
        {"x = a->b", "qcpy(x,qgetqptr(a,\"b\"));"},
        {"a->b = c + d", "qputqptr(a, \"b\",qmath(c, \"+\", d, EOL));"},
        {"a->b[1]", "qmath(a, \"->\", stoq(\"b\"), \"[\", itoq(1), \"]\", null, EOL);"},
        {"Foo(a + b, c)", "qcall(\"\",\"foo\",qmath(a, \"+\", b, EOL),c,EOL);"},
        {"Beep", "qcall(\"\",\"beep\",EOL);"},
        {"Foo(b) + a", "qmath(qcall(\"\",\"foo\",b,EOL), \"+\", a, EOL);"},
        {"x = \"s\" + a + \"t\"", "qcpy(x,qmath(stoq(\"s\"), \"+\", a, \"+\", \"t\",0, EOL));"},
        {"a <= b", "qmath(a, \"<=\", b, EOL);"},
        {"a <> b", "qmath(a, \"!=\", b, EOL);"},
        {"a and b", "qmath(a, \"&&\", b, EOL);"},
        {"++i", "qmath_unary(\"++\",(quaxptr)&i);"},
        {"(-x)", "(qmath_unary(\"-\",x));"},
        {"(a + b) * c", "qmath((qmath(a, \"+\", b, EOL)), \"*\", c, EOL);"},
        {"()", "(null);"},
        {"Say(\"Hi\", 3, x)", "f(stoq(\"Hi\"), 3, qtos(x));"},
        {"Odd(a)", "g((Unknown Flag %x));"},
        {"Pct(a)", "h(a)%;"},
        {"Pct a", "h(a)%;"}, // a template takes its arguments without parentheses too
        {"x = \" \"", "qcpy(x,stoq(qspacestr));"},
        {"x = \"esc_key\"", "qcpy(x,qescptr);"},
        {"x = Quax:Exit(0)", "qcpy(x,qcall(\"quax\",\"exit\",itoq(0),EOL));"},
        {"x = y | set x", "qcpy(x,qcall(\"\",\"y\",EOL));"},
        {"Foo(a, b).", "qcall(\"\",\"foo\",a,b,EOL);"},
    };
    for (const auto& t : cases) EXPECT_EQ(statement(t.line), t.c) << t.line;
    // The parse message goes into the output before the statement, even in quiet mode. All lines
    // are fetched here because statement() would return only the last.
    std::vector<std::string> bad = lines_for({"  (a b)"});
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0], "Bad Parse: Check parentheses");
    EXPECT_EQ(bad[1], "    (a);");
}

TEST_F(Translator, StatementWords) {
    param("a");
    param("b");
    param("x");
    local("i");
    // A condition gives the same C text with or without its own parentheses. In a For, literal
    // limits and steps are written as plain numbers, such as 10 and 2, while a variable limit goes
    // through qtoi; a missing Step counts as 1.
    const struct {
        const char* line;
        const char* c;
    } cases[] = {
        {"If a = b", "if (qmath(a, \"==\", b, EOL))"},
        {"If (a = b)", "if (qmath(a, \"==\", b, EOL))"},
        {"While x", "while (qmemptr(x))"},
        {"Return", "return qbye(null);"},
        {"Return a + 1", "return qbye(qmath(a, \"+\", itoq(1), EOL));"},
        {"Else", "else"},
        {"Break", "break;"},
        {"New k, m", "struct quax k,m;"},
        {"For (i = 1 Thru 10 Step 2)", "for (qcpy((quaxptr)&i,itoq(1)); qfortest(qtoi((quaxptr)&i),10,2); "
                                       "qcpy((quaxptr)&i,itoq(qtoi((quaxptr)&i)+(2))))"},
        {"For (i = 1 Thru x)", "for (qcpy((quaxptr)&i,itoq(1)); qfortest(qtoi((quaxptr)&i),qtoi(x),1); "
                               "qcpy((quaxptr)&i,itoq(qtoi((quaxptr)&i)+(1))))"},
        // Without Thru the limit is 0, so the C text stays whole.
        {"For (i = 5)", "for (qcpy((quaxptr)&i,itoq(5)); qfortest(qtoi((quaxptr)&i),0,1); "
                        "qcpy((quaxptr)&i,itoq(qtoi((quaxptr)&i)+(1))))"},
        {"Case 1", "(Switch/Case mixup);"},
    };
    for (const auto& t : cases) EXPECT_EQ(statement(t.line), t.c) << t.line;
    EXPECT_TRUE(state.loop_check_pending) << "a For asks for the memory check in its block";
    // Without a frame there is nothing for qbye to leave, so Return gives its value through
    // qmemptr.
    state.frameless = true;
    EXPECT_EQ(statement("Return 1"), "return qmemptr(itoq(1));");
    // A local declared after the frame was made is made where it is declared.
    state.frameless = false;
    // Before the prologue is written, New gives only the struct declaration, as in the table
    // above. Afterwards each local also needs its own qnew, which takes the C variable and the
    // name as text.
    state.prologue_written = true;
    std::vector<std::string> late = {"    struct quax k;", "    qnew(&k, \"k\");"};
    EXPECT_EQ(lines_for({"  New k"}), late);
}

// A Switch becomes a stored value and a chain of ifs. What a Case writes depends on its
// neighbours: the first one has no else, and cases with no statements between them share one
// condition.
TEST_F(Translator, SwitchAndCaseGroups) {
    param("x");
    std::vector<std::string> text = {"  Switch x", "    Case 1", "      x = 1", "    Case 2", "    Case 3",
                                     "      x = 2", "    Case 4"};
    // The value is copied once into qswitchvalue, so each Case compares with the copy and the
    // switch expression is not worked out again.
    EXPECT_EQ(statement_at(text, 0), "    quaxcpy(&qswitchvalue,qmemptr(x));");
    EXPECT_EQ(statement_at(text, 1), "      if (qmath((quaxptr)&qswitchvalue,\"==\", itoq(1),EOL))");
    // Case 3 follows directly, so this line opens one parenthesis more than it closes. The line
    // for Case 3 begins with || and closes it with its final parenthesis.
    EXPECT_EQ(statement_at(text, 3), "      else if ((qmath((quaxptr)&qswitchvalue,\"==\", itoq(2),EOL))");
    EXPECT_EQ(statement_at(text, 4), "      || (qmath((quaxptr)&qswitchvalue,\"==\", itoq(3),EOL)))");
    // Lines with a statement lie between Case 3 and Case 4, so the group has ended and a plain
    // else if starts a new one.
    EXPECT_EQ(statement_at(text, 6), "      else if (qmath((quaxptr)&qswitchvalue,\"==\", itoq(4),EOL))");
}

TEST_F(Translator, TextBlockOfACall) {
    // Lines indented deeper than the call are its text argument. The first one sets the margin of
    // 4, so a line indented by 6 keeps two blanks, and the empty line is left out. The outer
    // braces keep qtxt and qtmptxt local to this call, and the text is freed after it.
    std::vector<std::string> out = lines_for({"  Show", "    first \"line\"", "", "      deeper", "  x = 1"});
    std::vector<std::string> want = {
        "    {",
        "    unchar *qtxt[]={",
        "    \"first \\\"line\\\"\",",
        "    \"  deeper\",",
        "    NULL};",
        "    struct quax qtmptxt;",
        "    qtextalloc(&qtmptxt, qtxt);",
        "    qcall(\"\",\"show\",(quaxptr)&qtmptxt,EOL);",
        "    qtextfree(&qtmptxt);",
        "    }",
    };
    EXPECT_EQ(out, want);
    // The current line is left on the last line of the block, so a step to the next line reaches
    // "x = 1".
    EXPECT_EQ(trn_line_text(trn_current()), "      deeper") << "the block's lines are no statements";
}

TEST_F(Translator, CommentsAndLongLines) {
    // With quiet off, the source line is written as a comment ahead of its translation.
    state.quiet = false;
    param("x");
    std::vector<std::string> out = lines_for({"  x = 1 | ends */ here"});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], "/*  x = 1 | ends * / here */") << "a source comment never closes the C comment";
    // A statement far longer than any work buffer is written whole.
    std::string big(700, 'a');
    // Two literals of 700 letters each make both the source line and the C text longer than 1400
    // characters.
    std::string line = "x = \"" + big + "\" + \"" + big + "\"";
    state.quiet = true;
    EXPECT_EQ(statement(line.c_str()), "qcpy(x,qmath(stoq(\"" + big + "\"), \"+\", \"" + big + "\",0, EOL));");
}

TEST_F(Translator, NamesAndLiterals) {
    // Reserved words are matched without regard to case, but the name keeps its own spelling after
    // the prefix.
    EXPECT_EQ(trn_c_name("Int"), "q_Int");
    EXPECT_EQ(trn_c_name("signed"), "q_signed");
    // Longer words of C and the words C++ adds are renamed too; plain names are not.
    EXPECT_EQ(trn_c_name("register"), "q_register");
    EXPECT_EQ(trn_c_name("while"), "q_while");
    EXPECT_EQ(trn_c_name("new"), "q_new");
    // The C text itself uses null, as in qbye(null), so a variable of that name has to be renamed.
    EXPECT_EQ(trn_c_name("null"), "q_null");
    EXPECT_EQ(trn_c_name("total"), "total");
    EXPECT_EQ(trn_quote_string(" "), "qspacestr");
    EXPECT_EQ(trn_quote_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // Bytes outside plain text are written as three octal digits: 0xB3 is 179, or 2*64 + 6*8 + 3,
    // giving \263. A C octal escape ends after three digits, so a digit that follows cannot be
    // drawn into it.
    EXPECT_EQ(trn_quote_string("\x01\xB3"), "\"\\001\\263\"");
}

TEST_F(Translator, TemplateFile) {
    ASSERT_NE(trn_find_template("SAY"), nullptr) << "names match without regard to case";
    // The name ends at the first blank, the words up to the first slash are a description, and the
    // rest of the line is the template.
    EXPECT_EQ(*trn_find_template("say"), "f(%q, %n, %s)");
    EXPECT_EQ(trn_find_template("none"), nullptr) << "a line without a slash has no template";
    EXPECT_EQ(trn_find_template("missing"), nullptr);
    EXPECT_EQ(*trn_find_template("if"), "*");
    state.templates.clear();
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read. The cleared table ensures that "a" can only come from it.
    std::ofstream(host_dir() + "/slash.dat") << "a x/b/c\n";
    ASSERT_TRUE(trn_read_templates(("C:" + host_dir() + "/slash.dat").c_str()));
    EXPECT_EQ(*trn_find_template("a"), "b/c") << "a slash inside the template stays";
    EXPECT_FALSE(trn_read_templates(("C:" + host_dir() + "/nothing.dat").c_str()));
}

TEST_F(Translator, OnlyCtrlBreakStopsARun) {
    // Asking for a break takes waiting keys out of the queue and throws away ordinary ones, so the
    // queue must be empty afterwards.
    kbd_push_key('a');
    EXPECT_FALSE(trn_break_pending());
    EXPECT_EQ(kbd_pop_key(), 0) << "a key typed meanwhile is lost";
    EXPECT_EQ(pending_key, 0);
    pending_key = KEY_BREAK;
    EXPECT_TRUE(trn_break_pending());
    EXPECT_EQ(pending_key, KEY_BREAK) << "the break stays for the interpreter";
    // pending_key is global and would carry the break into the next test.
    pending_key = 0;
}

} // namespace
