// Printing in quaxdos: the destination words, and Ctrl-Z on the DOS devices. Every device writes
// to its file in a scratch directory of the test.
#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include "core/error.h"
#include "core/runstate.h"
#include "platform/pc/machine.h"
#include "window/print.h"

void lpt_write_device(uint16_t handle, const char* text); // dos/print.cpp

namespace {

// A directory of the test alone (ctest runs each test in a process of its own, side by side),
// which every device writes into.
std::string dir() {
    static std::string d = [] {
        std::string t = ::testing::TempDir() + "quax_dos_print_" + std::to_string(getpid()) + "_" +
                        testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf " + t + " && mkdir -p " + t).c_str());
        for (const char* dev : {"PRN", "AUX", "LPT1", "LPT2", "COM1"})
            setenv((std::string("QUAX_") + dev).c_str(), (t + "/" + dev).c_str(), 1);
        return t;
    }();
    return d;
}

std::string device(const char* name) {
    pc_port_close_all();
    std::ifstream in(dir() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::remove((dir() + "/" + name).c_str());
    return s.str();
}

struct DosPrint : testing::Test {
    void SetUp() override {
        dir();
        interpreter_state = startup_complete;
        err_clear();
    }
    void TearDown() override {
        err_clear();
        interpreter_state = 0;
    }
};

TEST_F(DosPrint, DestinationWords) {
    struct Case {
        const char* word; // null: no destination
        const char* device;
        int error;
    } cases[] = {
        {nullptr, "PRN", 0}, {"prn", "PRN", 0},   {"PRN:", "PRN", 0}, {"aux", "AUX", 0},
        {"AUX", "AUX", 0},   {"aux:", "AUX", 0},  {"LPT2", "LPT2", 0}, {"lpt1:", "LPT1", 0},
        {"com1", "COM1", 0}, {"lp", nullptr, 913}, {"lpt", nullptr, 913}, {"LPT0", nullptr, 913},
        {"lptx", nullptr, 913}, {"c", nullptr, 916}, {"disk", nullptr, 910}, {"", nullptr, 910},
        {"LPT7", nullptr, 914},
    };
    for (const Case& c : cases) {
        err_clear();
        prn_print_string(c.word, "abc");
        EXPECT_EQ(err_number, c.error) << (c.word ? c.word : "(none)");
        if (c.device) {
            EXPECT_EQ(device(c.device), "abc") << c.word;
        }
    }
}

TEST_F(DosPrint, ACtrlZIsPrintedAsABlank) {
    lpt_write_device(4, "ab\x1A" "cd\x1A");
    EXPECT_EQ(device("PRN"), "ab cd ");
    lpt_write_device(3, "\x1A" "first");
    EXPECT_EQ(err_number, 0) << "a text that begins with Ctrl-Z is no failed device";
    EXPECT_EQ(device("AUX"), " first");
}

} // namespace
