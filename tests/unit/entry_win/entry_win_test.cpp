// quaxwin's start-up and end: the "args" member from the one command string, and the exit
// message shown in a box titled "Message" while the exit command never runs.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "core/entry.h"
#include "core/error.h"
#include "core/runstate.h"
#include "platform/os/path.h"

namespace {
std::string args_seen, args_after_reinit;
const char* act_command = nullptr;
} // namespace

void entry_debugger_start() {
    args_after_reinit = args_seen; // the debugger runs after a re-initialisation
    err_exit(5, act_command, "See you");
}
void global_set_text(const char* member, const char* text) {
    if (std::string(member) == "args") args_seen = text ? text : "";
}
// The box as the headless display dumped it while it was up, or "" when none was.
const std::string box_file = ::testing::TempDir() + "entry_win_box.txt";
std::string box_dumped() {
    std::ifstream in(box_file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

TEST(EntryWin, ArgsFromTheCommandStringAndAfterReinitialisation) {
    char path[PATH_DOS_SIZE];
    ASSERT_TRUE(path_program(path, sizeof path));
    EXPECT_EXIT(
        {
            quaxinit(0, nullptr, "proj  -x");
            bool first = args_seen == std::string(path) + " proj  -x";
            quaxinit(0, nullptr, nullptr);
            std::exit(first && args_seen == std::string(path) + " " ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EntryWin, ExitMessageInABoxAndTheCommandNeverRuns) {
    // With a command: no box, no command; the status is the exit code.
    std::remove(box_file.c_str());
    const std::string keys = ::testing::TempDir() + "entry_win_keys.txt";
    std::ofstream(keys) << "dump " << box_file << " answer ok\n";
    setenv("QUAX_KEYS", keys.c_str(), 1);
    act_command = "exit 42";
    EXPECT_EXIT(std::exit(quaxmain(0, nullptr, "") == 5 && box_dumped().empty() ? 0 : 3),
                ::testing::ExitedWithCode(0), "");
    act_command = nullptr;
    EXPECT_EXIT(std::exit(quaxmain(0, nullptr, "") == 5 ? 0 : 3), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(box_dumped(), "box \"Message\" ok\n  See you\n");
    unsetenv("QUAX_KEYS");
    std::remove(box_file.c_str());
    std::remove(keys.c_str());
}

} // namespace
