// The clock pinned by QUAX_CLOCK, the virtual clock of headless runs, and setting the date and
// time; commands run through the host's interpreter, and the claim of a single instance.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include "platform/os/clock.h"
#include "platform/os/process.h"

namespace {

// Checks the clock and the running of host commands. Each clock test begins with pin, which sets
// the environment and then resets the clock, so that a time left by an earlier test in the same
// process does not carry over. The process tests use the real shell, and those that need files
// make a directory of their own under /tmp and remove it at the end.
void pin(const char* when) {
    setenv("QUAX_CLOCK", when, 1);
    setenv("QUAX_DISPLAY", "headless", 1);
    os_clock_reset();
}

TEST(Clock, PinnedStartReadsAsLocalDateAndTime) {
    pin("1991-03-03 14:05:09");
    os_datetime t;
    os_clock_now(&t);
    EXPECT_EQ(t.year, 1991);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 3);
    EXPECT_EQ(t.dow, 0); // a Sunday
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    // Hundredths count from midnight: 14:05:09 is 50709 seconds, so 5070900.
    EXPECT_EQ(os_clock_hundredths(), (14 * 3600 + 5 * 60 + 9) * 100);
}

TEST(Clock, VirtualClockMovesOnlyByWaitsAcrossMidnight) {
    pin("1999-12-31 23:59:59");
    ASSERT_TRUE(os_clock_is_virtual());
    EXPECT_EQ(os_clock_hundredths(), os_clock_hundredths()); // stands still between waits
    // The wait is in hundredths: 5.5 seconds after 23:59:59 is 00:00:04.50 of the next day, hence
    // the 450 below.
    os_clock_wait(550);                                      // at once, not slept
    os_datetime t;
    os_clock_now(&t);
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(os_clock_hundredths(), 450);
    // A wait of zero or less must not move the clock, least of all backwards.
    os_clock_wait(0);
    os_clock_wait(-5);
    EXPECT_EQ(os_clock_hundredths(), 450);
}

TEST(Clock, UnreadablePinFallsBackToTheHost) {
    pin("yesterday at noon");
    os_datetime t;
    os_clock_now(&t);
    // Only a lower bound can be given for the host's year; a clock still pinned to 1991 would fail
    // it.
    EXPECT_GE(t.year, 2024);
    pin("1991-02-30 10:00:00"); // no such day
    os_clock_now(&t);
    EXPECT_GE(t.year, 2024);
}

TEST(Clock, SettingTimeAndDateMovesThisClockOnly) {
    pin("1991-03-03 14:05:09");
    // The arguments are hour, minute, second and hundredths.
    EXPECT_TRUE(os_clock_set_time(8, 30, 0, 50));
    EXPECT_EQ(os_clock_hundredths(), (8 * 3600 + 30 * 60) * 100 + 50);
    EXPECT_TRUE(os_clock_set_date(2024, 2, 29));
    os_datetime t;
    os_clock_now(&t);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    // Setting the date leaves the time of day as set before.
    EXPECT_EQ(t.hour, 8);
    // Each row has one field just out of range. The dates also check month lengths: February 29 is
    // taken for 2024 above but refused for 2023.
    struct Bad { int a, b, c; } bad_times[] = {{24, 0, 0}, {12, 60, 0}, {12, 0, 60}, {-1, 0, 0}};
    for (const Bad& b : bad_times) EXPECT_FALSE(os_clock_set_time(b.a, b.b, b.c, 0));
    Bad bad_dates[] = {{2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1}};
    for (const Bad& b : bad_dates) EXPECT_FALSE(os_clock_set_date(b.a, b.b, b.c));
    os_clock_now(&t);
    EXPECT_EQ(t.day, 29); // a refused setting changes nothing
}

TEST(Process, CommandsRunThroughTheShellAndGiveTheirStatus) {
    EXPECT_EQ(os_process_run("exit 7"), 7);
    EXPECT_EQ(os_process_run("true  &&   exit 0"), 0);
    // The shell kills itself here; death by a signal is given as 128 plus the signal number.
    EXPECT_EQ(os_process_run("kill -9 $$"), 128 + 9);
    // 127 is the shell's own status for a command it cannot find.
    EXPECT_EQ(os_process_run("no-such-command-here 2>/dev/null"), 127);
}

TEST(Process, AStartedCommandRunsWhileTheCallerGoesOn) {
    char dir[] = "/tmp/quax_startXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string gate = std::string(dir) + "/gate", done = std::string(dir) + "/done";
    // The command waits for a file that only the caller makes after the start has returned.
    const std::string command = "while [ ! -e " + gate + " ]; do sleep 0.01; done; touch " + done;
    // If the start waited for the command to end, it would never return, because the gate is made
    // only further down.
    EXPECT_EQ(os_process_start(command.c_str()), 0);
    EXPECT_EQ(access(done.c_str(), F_OK), -1);
    FILE* f = std::fopen(gate.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Polls for at most 500 times 10 ms, about 5 seconds, so a command that never finishes fails
    // the test instead of hanging it.
    for (int i = 0; i < 500 && access(done.c_str(), F_OK) != 0; i++) usleep(10000);
    EXPECT_EQ(access(done.c_str(), F_OK), 0);
    EXPECT_EQ(os_process_start(""), 2) << "nothing to start";
    unlink(gate.c_str());
    unlink(done.c_str());
    rmdir(dir);
}

TEST(Process, OneInstanceClaimPerKey) {
    char dir[] = "/tmp/quax_claimXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // A fresh runtime directory gives the claims below a place of their own.
    setenv("XDG_RUNTIME_DIR", dir, 1);
    EXPECT_TRUE(os_instance_claim("C:\\BIN\\QUAXWIN|C:\\WORK"));
    EXPECT_FALSE(os_instance_claim("C:\\BIN\\QUAXWIN|C:\\WORK")); // held: a second instance
    // The part after the bar belongs to the key, so another directory there is another claim.
    EXPECT_TRUE(os_instance_claim("C:\\BIN\\QUAXWIN|C:\\OTHER"));
    unsetenv("XDG_RUNTIME_DIR");
    std::system((std::string("rm -rf ") + dir).c_str());
}

} // namespace
