// Raising, holding and reporting errors, the fatal path of quaxdos, and the exit request.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "core/error.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/runstate.h"
#include "core/value.h"

// Stand-ins that the tests steer: the line being run, the "error" handler, the global members.
extern const char* run_line_text;
// Null means that no handler exists. A handler returns true when it has answered the error, which
// keeps the box from being shown.
extern bool (*event_stub_handler)(const char* method, const char* type);

namespace {

// The box of an error, as these tests read it: its title and text on the error output.
int box_to_stderr(const char* title, const char* text, const char*) {
    // Standard error is what both the captures and the exit tests read, so one hook serves
    // reported and fatal errors alike.
    std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
    std::fflush(stderr);
    return 1;
}

// The error state lives in globals that outlast a test, so each test starts from a known set.
// Start-up must count as complete, because before that even an ordinary error ends the process.
struct ErrorTest : testing::Test {
    void SetUp() override {
        interpreter_state = startup_complete;
        quax_return_tf = 0;
        quit_flag = 0;
        exit_code = 0;
        run_line_text = nullptr;
        event_stub_handler = nullptr;
        err_box_hook = box_to_stderr;
        err_clear();
    }
};

TEST(ErrorJoin, PiecesJoinWhileTheMessageStaysUnder80) {
    const std::string t20(20, 't'), t70(70, 'a'), m60(60, 'm'), m57(57, 'm');
    struct Case {
        const char* message;
        const char* texts[5];
        std::string want;
    } cases[] = {
        {"Cannot open file", {"A.DAT"}, "Cannot open file A.DAT"},
        {"Err", {t20.c_str(), t20.c_str(), t20.c_str(), t20.c_str(), t20.c_str()},
         "Err " + t20 + " " + t20 + " " + t20}, // the fourth and fifth do not fit
        {m60.c_str(), {t20.c_str(), "yy"}, m60 + " yy"}, // a later, shorter text is tried
        {"M", {t70.c_str(), "bb", "c"}, "M " + t70 + " bb c"},
        {m57.c_str(), {t20.c_str()}, m57 + " " + t20}, // 78 characters: fits
        {m60.c_str(), {"x", nullptr, "z"}, m60 + " x"}, // a null text ends the list
        {nullptr, {"a"}, " a"},
    };
    // Each text costs its length plus one blank, and the joined line may hold 79 characters. "Err"
    // with three texts of 20 is 3 + 3 * 21 = 66, and a fourth would make 87. With a message of 60
    // the first text would give 81 and is skipped, but "yy" still fits at 63. Unfilled entries of
    // texts are null and end the list.
    for (const Case& c : cases) {
        char out[80];
        err_join(out, c.message, c.texts);
        EXPECT_EQ(out, c.want);
    }
    char out[80];
    const char* none[5] = {};
    err_join(out, std::string(200, 'L').c_str(), none);
    EXPECT_EQ(std::string(out), std::string(79, 'L')) << "the message itself is bounded";
}

// The bounds are uneven: 10000 is still a run-time error, fatal errors run from 10001 to 19999,
// and warnings start at 20000.
TEST(ErrorClass, ByNumber) {
    struct Case {
        int n;
        err_kind kind;
    } cases[] = {{101, ERR_RUNTIME},   {805, ERR_RUNTIME}, {10000, ERR_RUNTIME}, {10001, ERR_FATAL},
                 {19999, ERR_FATAL},   {20000, ERR_WARNING}, {20707, ERR_WARNING}};
    for (const Case& c : cases) EXPECT_EQ(err_class(c.n), c.kind) << c.n;
}

TEST_F(ErrorTest, APendingErrorIsReplacedOnlyBy10000And20000) {
    run_line_text = "x = Foo:Bar(1)";
    err_raise(716, "Mismatched parentheses in", "x = (1");
    EXPECT_TRUE(state_has(error_pending));
    EXPECT_EQ(err_number, 716);
    EXPECT_STREQ(err_line, "x = Foo:Bar(1)");
    // The pending error keeps its number, message and line; the newcomer leaves no trace.
    err_raise(105, "Cannot open file", "B");
    EXPECT_EQ(err_number, 716) << "a second run-time error is lost";
    EXPECT_STREQ(err_message, "Mismatched parentheses in x = (1");
    run_line_text = "y = 2";
    // A replacing error takes the line being run at that moment too, so number, message and line
    // stay together.
    err_raise(10000, "INI: Cannot write file", "Q.INI");
    EXPECT_EQ(err_number, 10000);
    EXPECT_STREQ(err_line, "y = 2");
    // A number above 20000 does not replace a pending error; the exception is for exactly 20000.
    err_raise(20707, "Element", "e", "is not a member of Class", "c");
    EXPECT_EQ(err_number, 10000);
    err_raise(20000, "Warning");
    EXPECT_EQ(err_number, 20000);
    err_clear();
    EXPECT_FALSE(state_has(error_pending));
    EXPECT_EQ(err_line, nullptr);
}

TEST_F(ErrorTest, ReportShowsTheBoxAndStopsTheMethodBelow20000) {
    run_line_text = "Foo:Bar(1)";
    err_raise(716, "Mismatched parentheses in", "Foo:Bar(1");
    testing::internal::CaptureStderr();
    err_report();
    std::string box = testing::internal::GetCapturedStderr();
    EXPECT_EQ(box, "Error 716\nMismatched parentheses in Foo:Bar(1\n\nExecuting line: Foo:Bar(1)\n");
    // The flag makes the running method return. Reporting also clears the pending error, its
    // number and its line.
    EXPECT_EQ(quax_return_tf, 1);
    EXPECT_FALSE(state_has(error_pending));
    EXPECT_EQ(err_number, 0);
    EXPECT_EQ(err_line, nullptr);

    // Reset by hand, since the report above set it and the warning must be seen to leave it alone.
    quax_return_tf = 0;
    err_raise(20707, "Element", "x", "is not a member of Class", "y");
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 20707\nElement x is not a member of Class y\n\nExecuting line: Foo:Bar(1)\n");
    EXPECT_EQ(quax_return_tf, 0) << "a warning lets the method go on";

    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing pending, nothing shown";
}

TEST_F(ErrorTest, TheHostErrorIsShownOnlyAfterAFileCallFailed) {
    // The failed open leaves the host's error behind for the next report to add to its box.
    EXPECT_EQ(fio_open("r", "/nonexistent-dir/none.dat"), nullptr);
    err_raise(105, "Cannot open file", "NONE.DAT");
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 105\nCannot open file NONE.DAT\n\nDOS Error: No such file or directory\n");
    // No file call failed since the last report, so the host error must not appear a second time.
    err_raise(708, "Can't find Class:", "foo");
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 708\nCan't find Class: foo\n");
}

std::string seen_members;
// The number arrives as text in the method name, with "error" as the type. The error's number and
// message are still readable while the handler runs.
bool answering_handler(const char* method, const char* type) {
    seen_members = std::string(type) + ":" + method + " " + std::to_string(err_number) + " " + err_message;
    return true;
}

TEST_F(ErrorTest, AnAnsweringHandlerSuppressesTheBox) {
    event_stub_handler = answering_handler;
    err_raise(711, "What is", "zork", "?");
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(seen_members, "error:711 711 What is zork ?");
    EXPECT_EQ(err_number, 0);
    // Answering suppresses the box but not the stop: the method that caused the error still
    // returns.
    EXPECT_EQ(quax_return_tf, 1);
}

bool exiting_handler(const char*, const char*) {
    err_exit(7, nullptr, nullptr);
    return true;
}

bool raising_handler(const char*, const char*) {
    // Number 10000 is one that may replace a pending error, which makes this the hard case for the
    // report in progress.
    err_raise(10000, "INI: Cannot write file", "A.INI");
    return false; // nobody answers: the box shows the error being reported
}

TEST_F(ErrorTest, AnErrorRaisedByTheHandlerWaitsForTheNextSafePoint) {
    event_stub_handler = raising_handler;
    err_raise(712, "Don't know how to", "fly");
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 712\nDon't know how to fly\n");
    // The report must not clear the pending state on its way out, or the error raised by the
    // handler would be lost.
    EXPECT_TRUE(state_has(error_pending));
    EXPECT_EQ(err_number, 10000);
    EXPECT_STREQ(err_message, "INI: Cannot write file A.INI");
    // Left in place, the handler would raise its error again during the second report.
    event_stub_handler = nullptr;
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 10000\nINI: Cannot write file A.INI\n");
    EXPECT_FALSE(state_has(error_pending));
}

TEST_F(ErrorTest, ExitCodeAndPendingErrorStayApart) {
    err_raise(716, "Mismatched parentheses in", "a(");
    err_exit(3, nullptr, "bye");
    EXPECT_EQ(exit_code, 3);
    EXPECT_STREQ(exit_message, "bye");
    // An exit request leaves the pending error as it was, and the report below then leaves the
    // exit code alone.
    EXPECT_EQ(err_number, 716);
    testing::internal::CaptureStderr();
    err_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 716\nMismatched parentheses in a(\n");
    EXPECT_EQ(exit_code, 3) << "reporting keeps the exit code";

    event_stub_handler = exiting_handler;
    exit_code = 0;
    err_raise(705, "Assignment of stack");
    // The handler requests the exit and returns true, so no box is shown and nothing needs
    // capturing.
    err_report();
    EXPECT_EQ(exit_code, 7) << "Quax:Exit inside an error handler keeps its code";
}

// The code is accepted as an integer or as text, "12" becoming 12. An empty value stands for an
// argument that was not given.
TEST_F(ErrorTest, ExitBuiltinTakesCodeCommandAndMessageAsValues) {
    quax code{}, none{};
    val_set_int(3, &code);
    EXPECT_EQ(err_builtin_exit(&code, &none, stoq("See you")), nullptr);
    EXPECT_EQ(exit_code, 3);
    EXPECT_STREQ(exit_message, "See you");
    EXPECT_TRUE(state_has(exit_requested));
    EXPECT_EQ(err_builtin_exit(stoq("12"), stoq("echo done"), &none), nullptr);
    EXPECT_EQ(exit_code, 12);
    EXPECT_STREQ(exit_command, "echo done");
    EXPECT_STREQ(exit_message, "See you") << "an empty message keeps the one given before";
}

TEST_F(ErrorTest, ExitEndsTheProgramOnlyWithoutAProgramRunInADebuggerJob) {
    // A second job would change what an exit does, so the first half depends on there being none.
    ASSERT_EQ(job_table[1], nullptr);
    err_exit(0, "dir", nullptr);
    EXPECT_EQ(quit_flag, 1);
    EXPECT_TRUE(state_has(exit_requested));
    EXPECT_EQ(quax_return_tf, 1);
    EXPECT_STREQ(exit_command, "dir");
    quit_flag = 0;
    // Selecting job 1 brings the debugger's job into being; going back to 0 makes the program's
    // job the current one while both exist.
    job_select(0);
    job_select(1);
    job_select(0);
    err_exit(0, nullptr, nullptr);
    EXPECT_EQ(quit_flag, 0) << "in the program's job, with a debugger job, only the run ends";
    job_select(1);
    err_exit(0, nullptr, nullptr);
    EXPECT_EQ(quit_flag, 1);
    // A job left in slot 1 would alter the outcome of err_exit() in later tests.
    job_free_all();
}

TEST_F(ErrorTest, FatalErrorsEndTheProgramNeverWithStatus0) {
    // The exit tests run the statement in a child process, so the test itself survives and globals
    // changed there do not come back. With exit_code at 0 the status becomes 1.
    EXPECT_EXIT(err_raise(10001, "INI: Cannot use multiuser mode without SHARE.EXE loaded"),
                testing::ExitedWithCode(1), "^Error\nINI: Cannot use multiuser mode without SHARE.EXE loaded\n$");
    interpreter_state = 0; // before start-up every error is fatal, printed on the console
    EXPECT_EXIT(err_raise(105, "Cannot open file", "X.DAT"), testing::ExitedWithCode(1), "^\nCannot open file X.DAT\n$");
    exit_code = 4;
    run_line_text = "File:Open(x)";
    // Start-up still counts as unfinished, so even a warning number ends the process; the exit
    // code of 4 becomes the status.
    EXPECT_EXIT(err_raise(20707, "Element", "e"), testing::ExitedWithCode(4), "Element e\nExecuting File:Open\\(x\\)");
    interpreter_state = startup_complete;
    // With start-up complete again, 716 just waits. The fatal error that follows is not dropped
    // for it, as a second run-time error would be.
    err_raise(716, "pending");
    EXPECT_EXIT(err_raise(10001, "fatal while pending"), testing::ExitedWithCode(4), "fatal while pending");
}

} // namespace
