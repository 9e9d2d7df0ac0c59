// The pages of the quaxwin printer: the printer WIN.INI assigns to a port, lines drawn down the
// page, a page ended by a form feed or when it is full (66 lines of the printer here), and one
// document per printout. The printer writes its pages to a file of the test.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "core/error.h"
#include "core/runstate.h"
#include "window/print.h"

namespace {

// Files of this test alone: ctest runs each test in a process of its own, side by side.
std::string dir;
std::string printer;

std::string printed() {
    std::ifstream in(printer, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string numbered(int from, int to) {
    std::string out;
    for (int i = from; i <= to; i++) out += "line " + std::to_string(i) + "\n";
    return out;
}

struct PrinterPages : testing::Test {
    void SetUp() override {
        dir = ::testing::TempDir() + "quax_" + std::to_string(getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
        printer = dir + "printer.prn";
        std::ofstream(dir + "quax_win.ini") << "[windows]\r\ndevice=Fallback,FALLDRV,FILE:\r\n"
                                               "[devices]\r\nLaser=LASERDRV,LPT1:,LPT2:\r\n";
        setenv("QUAX_WININI", (dir + "quax_win.ini").c_str(), 1);
        setenv("QUAX_PRINTER", printer.c_str(), 1);
        setenv("QUAX_DISPLAY", "headless", 1);
        interpreter_state = startup_complete;
        err_clear();
    }
    void TearDown() override {
        err_clear();
        interpreter_state = 0;
    }
};

TEST_F(PrinterPages, Layouts) {
    std::vector<std::string> seventy;
    for (int i = 1; i <= 70; i++) seventy.push_back("line " + std::to_string(i));
    struct Case {
        const char* what;
        const char* port;
        std::vector<std::string> lines;
        std::string want;
    } cases[] = {
        {"a page of three lines", "LPT1", {"one", "", "three"}, "one\n\nthree\n\f\n"},
        {"a form feed ends the page and the text after it begins the next", "lpt2:",
         {"one", "two\fthree", "four"}, "one\ntwo\n\f\nthree\nfour\n\f\n"},
        {"a last line that is a form feed ends the document with no empty page", "LPT1",
         {"one", "\f"}, "one\n\f\n"},
        {"a full page ends by itself", "LPT1", seventy,
         numbered(1, 66) + "\f\n" + numbered(67, 70) + "\f\n"},
        {"a port that no device lists takes the default printer", "COM3", {"x"}, "x\n\f\n"},
    };
    for (const Case& c : cases) {
        std::remove(printer.c_str());
        ASSERT_TRUE(prn_device_begin(c.port)) << c.what;
        bool page = false;
        for (const std::string& l : c.lines) {
            prn_device_line(c.port, l.c_str());
            page = l.find('\f') != std::string::npos;
        }
        prn_device_end(page);
        EXPECT_EQ(printed(), c.want) << c.what;
    }
}

TEST_F(PrinterPages, NoPrinterIsError213) {
    std::ofstream(dir + "quax_win.ini") << "[devices]\r\n";
    EXPECT_FALSE(prn_device_begin("LPT3"));
    EXPECT_EQ(err_number, 213);
    // Str:Print has no printer context: only the screen is printed to.
    err_clear();
    std::remove(printer.c_str());
    prn_print_string("LPT1", "nothing");
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(err_number, 0);
}

} // namespace
