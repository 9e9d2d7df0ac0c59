// The quaxwin forms of the memory layer: the buffer-count limits of the memory check and the
// report written to "quaxinfo.dat".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/runstate.h"

namespace {

// Checks when the memory check flushes the caches and how the report file is laid out. The start
// figures are taken afresh before each test, and the state is set to startup_complete alone, so no
// flush mark is carried over. The flush tests call qfarheapcheck and then watch cache_flush_count,
// which tells whether a flush was made.
struct MemoryWin : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        int here = 0;
        mem_init_figures(&here);
        interpreter_state = startup_complete;
    }
    void TearDown() override {
        err_clear();
        interpreter_state = 0;
    }
};

TEST_F(MemoryWin, ABufferCounts33Bytes) {
    int32_t bytes = mem_far_bytes;
    void* p = mem_far_alloc(100, "Window", nullptr);
    // 100 + 33 = 133, two bytes more than the quaxdos form charges.
    EXPECT_EQ(mem_far_bytes, bytes + 133);
    mem_far_free(p, "WND");
    EXPECT_EQ(mem_near_left_kb(), 0);
}

TEST_F(MemoryWin, TooManyBuffersFlushEvenWithPlentyFree) {
    // With plenty predicted and 0 wanted below, the number of buffers is the one reason left for a
    // flush.
    ASSERT_GT(mem_predict_far_left(), 1000); // plenty by the figures
    struct {
        int far, near;
    } cases[] = {{2001, 0}, {0, 181}};
    for (auto& c : cases) {
        std::vector<void*> held;
        // Counts up from the buffers already alive, so the total is exactly 2001; with 0 as the
        // goal the loop adds nothing.
        for (int i = mem_far_count; i < c.far; i++) held.push_back(mem_far_alloc(4, "Many", nullptr));
        std::vector<void*> held_near;
        for (int i = mem_near_count; i < c.near; i++)
            held_near.push_back(mem_near_alloc(4, "Many", nullptr));
        int32_t flushes = cache_flush_count;
        qfarheapcheck(0);
        EXPECT_EQ(cache_flush_count, flushes + 1) << c.far << " " << c.near;
        EXPECT_TRUE(state_has(memory_flushed));
        for (void* p : held) mem_far_free(p, "MNY");
        for (void* p : held_near) mem_near_free(p, "MNY");
        qfarheapcheck(0); // fewer buffers: no flush, and the mark of the last one goes
        EXPECT_EQ(cache_flush_count, flushes + 1);
        EXPECT_FALSE(state_has(memory_flushed));
    }
}

TEST_F(MemoryWin, NegativePredictionFlushes) {
    int32_t start = mem_start_far_k;
    void* big = mem_far_alloc(8192, "Big", nullptr);
    // 8K taken from a start of 2K leaves less than zero. Read without its sign, that figure would
    // look like plenty and no flush would come.
    mem_start_far_k = 2; // the buffers take more than there was: a negative prediction
    ASSERT_LT(mem_predict_far_left(), 0);
    int32_t flushes = cache_flush_count;
    qfarheapcheck(0);
    mem_start_far_k = start;
    mem_far_free(big, "BIG");
    EXPECT_EQ(cache_flush_count, flushes + 1);
}

TEST_F(MemoryWin, ReportGoesToQuaxinfoWithCrLf) {
    char dir[] = "/tmp/quaxinfoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The report goes to the current directory, so the test moves to a temporary one first.
    ASSERT_EQ(chdir(dir), 0);
    // Twelve bytes take the text without its terminator, so the dump must stop at the buffer's
    // size.
    void* p = mem_far_alloc(12, "Left Over", "hello, world");
    mem_write_report();
    mem_far_free(p, "LFT");
    // Binary mode keeps the CR bytes as they were written.
    std::ifstream in("quaxinfo.dat", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    EXPECT_EQ(text.rfind("Far Malloc Buffers   ", 0), 0u);
    EXPECT_NE(text.find(" \r\nFar Malloc Size"), std::string::npos);
    EXPECT_NE(text.find("(Far)  Left Over           12 bytes  <hello, world>\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos); // every line end is CR LF
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::remove("quaxinfo.dat");
    // Leaves the directory before removing it; rmdir needs it empty, hence the file goes first.
    ASSERT_EQ(chdir(old), 0);
    rmdir(dir);
}

} // namespace
