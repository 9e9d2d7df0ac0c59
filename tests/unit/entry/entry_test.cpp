// quaxdos runs from start-up to its end: the exit status from the code of Quax:Exit, the fatal
// path (also when a second fatal error comes on the way out), the exit command and message, and
// the "args" member. The debugger's start and the display's mode restore are played here by the
// test, standing in for the subsystems that will fill them.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "core/entry.h"
#include "core/error.h"
#include "core/runstate.h"
#include "core/value.h"
#include "platform/os/path.h"

namespace {
enum debugger_act { act_quit, act_exit, act_fatal };
debugger_act act = act_quit;
int32_t act_code = 0;
const char* act_command = "";
const char* act_message = "";
bool fatal_in_shutdown = false;
std::string args_seen;
} // namespace

// The debugger's start: what the program's run would do with Quax:Exit or a fatal error.
void entry_debugger_start() {
    switch (act) {
    case act_quit: quit_flag = 1; break;
    case act_exit: err_exit(act_code, act_command, act_message); break;
    case act_fatal:
        exit_code = static_cast<int16_t>(act_code);
        err_raise(10201, "Cannot load cache");
        break;
    }
}
void global_set_text(const char* member, const char* text) {
    if (std::string(member) == "args") args_seen = text ? text : "";
    // Every shutdown first sets the run up afresh, "args" among the rest: a fatal error there
    // is one in the middle of the shutdown.
    if (fatal_in_shutdown && entry_in_shutdown) err_raise(10222, "NDEL buffer exceeded");
}

namespace {
char arg0[] = "quaxdos";
char* argv1[] = {arg0, nullptr};

// The fatal box, as these tests read it: its title and text on the error output.
int box_to_stderr(const char* title, const char* text, const char*) {
    std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
    return 1;
}

[[noreturn]] void run_to_end() {
    err_box_hook = box_to_stderr;
    std::exit(quaxmain(1, argv1, nullptr));
}

std::string read_file(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(EntryDos, NoProjectEndsWithStatusZero) {
    act = act_quit;
    EXPECT_EXIT(run_to_end(), ::testing::ExitedWithCode(0), "");
}

TEST(EntryDos, ExitCodeBecomesTheStatusAndNeverZeroWhenItDoesNotFit) {
    struct Case { int32_t code; int status; } cases[] = {
        {7, 7}, {255, 255}, {256, 255}, {300, 255}, {-1, 255}, {32767, 255}, {65536, 255}};
    act = act_exit;
    for (const Case& c : cases) {
        act_code = c.code;
        EXPECT_EXIT(run_to_end(), ::testing::ExitedWithCode(c.status), "") << c.code;
    }
}

TEST(EntryDos, FatalErrorEndsTheProcessNeverWithStatusZero) {
    struct Case { int32_t code; bool second_fatal; int status; } cases[] = {
        {0, false, 1}, {9, false, 9}, {300, false, 255}, {0, true, 1}, {4, true, 4}};
    act = act_fatal;
    for (const Case& c : cases) {
        act_code = c.code;
        fatal_in_shutdown = c.second_fatal;
        EXPECT_EXIT(run_to_end(), ::testing::ExitedWithCode(c.status), "Cannot load cache")
            << c.code;
    }
    fatal_in_shutdown = false;
}

TEST(EntryDos, FatalErrorInANormalShutdownEndsAtOnceWithStatusOne) {
    act = act_quit;
    fatal_in_shutdown = true;
    EXPECT_EXIT(run_to_end(), ::testing::ExitedWithCode(1), "NDEL buffer exceeded");
    fatal_in_shutdown = false;
}

TEST(EntryDos, ExitCommandRunsInPlaceOfTheMessage) {
    char dir[] = "/tmp/quax_exitXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string out = std::string(dir) + "/stdout", ran = std::string(dir) + "/ran";
    std::string command = "echo ran   >" + ran + "; exit 42";
    act = act_exit;
    act_code = 3;
    act_command = command.c_str();
    act_message = "Goodbye";
    EXPECT_EXIT((std::freopen(out.c_str(), "w", stdout), run_to_end()),
                ::testing::ExitedWithCode(42), "");
    EXPECT_EQ(read_file(ran), "ran\n");
    EXPECT_EQ(read_file(out), "");
    // Without a command the message is printed after the screen is given back.
    act_command = "";
    EXPECT_EXIT((std::freopen(out.c_str(), "w", stdout), run_to_end()),
                ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(read_file(out), "Goodbye\n");
    act_message = "";
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(EntryDos, SystemRunsTheCommandAndTheProgramGoesOn) {
    // The command's status comes back as an integer, 0 as null; a command longer than DOS took
    // runs whole; the caches are rebuilt, so the program goes on to a normal end.
    std::string long_command = "exit 3 " + std::string(200, ' ') + "# the end";
    act = act_quit;
    EXPECT_EXIT(
        {
            quaxinit(1, argv1, nullptr);
            // Each result is read at once: the next command's flush frees cached values.
            quax* three = entry_quax_system(stoq(long_command.c_str()));
            bool ok = three && qtoi(three) == 3;
            quax* zero = entry_quax_system(stoq("true"));
            ok = ok && zero == nullptr;
            std::exit(ok && quaxbye() == 0 ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EntryDos, ArgsHoldTheProgramPathAndEveryArgumentWhole) {
    std::string long_word(1000, 'w'); // far past any fixed buffer of the command line
    char a1[] = "-x";
    char* argv[] = {arg0, a1, long_word.data(), nullptr};
    char path[PATH_DOS_SIZE];
    ASSERT_TRUE(path_program(path, sizeof path));
    std::string expected = std::string(path) + " -x " + long_word;
    act = act_quit;
    EXPECT_EXIT(
        {
            quaxinit(3, argv, nullptr);
            std::exit(args_seen == expected ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
