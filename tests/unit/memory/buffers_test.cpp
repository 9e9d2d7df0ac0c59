// Tagged buffers: guards, figures, temporary buffers and the report lines (quaxdos forms).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "tests/unit/pc/pc_fixture.h"

// Exercises the tagged buffers through their calls and judges them by shared globals: the count,
// byte and peak figures, the arena use, and the number and text of the last error. A test reads a
// figure first and compares changes with it, since the process may hold other buffers, and gives
// back what it took. Errors that can be survived show in err_number; fatal ones end the process,
// so they run in the child process of a death test. dump_of turns one buffer into its report line
// for the dump cases.
extern int16_t err_number;
extern char err_message[80];

namespace {

// Clears the error number and text before a test, so that whatever stands there later comes from
// the test itself.
struct Buffers : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        state_set(startup_complete);
        err_clear();
        err_message[0] = 0;
    }
    void TearDown() override { err_clear(); }
};

TEST_F(Buffers, AllocationCountsSizePlus31AndZeroesOrCopies) {
    int32_t count = mem_far_count, bytes = mem_far_bytes;
    auto* p = static_cast<uint8_t*>(mem_far_alloc(100, "Window", nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mem_far_count, count + 1);
    // 31 bytes of overhead are charged with the data: 100 + 31 = 131.
    EXPECT_EQ(mem_far_bytes, bytes + 131);
    EXPECT_GE(mem_far_peak, mem_far_bytes);
    for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], 0);
    EXPECT_STREQ(mem_header(p)->tag, "Window");
    EXPECT_EQ(far_ptr(far_of(p)), p); // the data lies in the arena and survives a 4-byte field
    mem_far_free(p, "WND");
    EXPECT_EQ(mem_far_count, count);
    EXPECT_EQ(mem_far_bytes, bytes);

    char* s = mem_near_strdup("Name", "hello");
    EXPECT_STREQ(s, "hello");
    EXPECT_EQ(mem_header(s)->guard, MEM_GUARD_NEAR);
    mem_near_free(s, "NM");
    // A text with no characters and a null pointer both give null without an error, so callers
    // must accept null as a valid copy.
    EXPECT_EQ(mem_far_strdup("Name", ""), nullptr);
    EXPECT_EQ(mem_far_strdup("Name", nullptr), nullptr);
    EXPECT_EQ(err_number, 0);
}

TEST_F(Buffers, ZeroByteBufferHasItsGuardsSideBySide) {
    auto* p = static_cast<uint8_t*>(mem_far_alloc(0, "Empty", nullptr));
    ASSERT_NE(p, nullptr);
    // The closing guard lies at p[size], which is p[0] here, so a write of even one byte would
    // damage it.
    EXPECT_EQ(mem_header(p)->guard, MEM_GUARD_FAR);
    mem_far_free(p, "EMP");
    EXPECT_EQ(err_number, 0);
}

TEST_F(Buffers, SecondReleaseIsReportedByBothTagsAndChangesNothing) {
    void* p = mem_far_alloc(16, "Window", nullptr);
    mem_far_free(p, "WND");
    // Read after the first release, so a second one that counted down again would show. The
    // message still names "Window", so the tag has to outlive the release.
    int32_t count = mem_far_count, bytes = mem_far_bytes;
    mem_far_free(p, "QQQ");
    EXPECT_EQ(err_number, 20103);
    EXPECT_STREQ(err_message, "Buffer already freed: Window at QQQ");
    EXPECT_EQ(mem_far_count, count);
    EXPECT_EQ(mem_far_bytes, bytes);
}

TEST_F(Buffers, WrongKindOfReleaseIsReportedAsFreed) {
    void* p = mem_near_alloc(8, "Near One", nullptr);
    mem_far_free(p, "FAR");
    EXPECT_EQ(err_number, 20103);
    EXPECT_STREQ(err_message, "Buffer already freed: Near One at FAR");
    // The refused release left the near buffer alive. The error must go first, or the 0 expected
    // below would not speak for the matching release.
    err_clear();
    mem_near_free(p, "NR");
    EXPECT_EQ(err_number, 0);
}

#if !defined(QUAX_ASAN)
TEST_F(Buffers, OverrunIsReportedAtReleaseAndTheBufferStays) {
    auto* p = static_cast<uint8_t*>(mem_far_alloc(10, "Wnd Char Buf", nullptr));
    int32_t count = mem_far_count;
    // The data are bytes 0 to 9, so index 10 is the guard byte, which is compared at release and
    // not at this write.
    p[10] = 'x';
    mem_far_free(p, "WCB");
    EXPECT_EQ(err_number, 20103);
    EXPECT_STREQ(err_message, "Buffer overrun: Wnd Char Buf at WCB");
    EXPECT_EQ(mem_far_count, count);
    p[10] = MEM_GUARD_FAR; // mend it, so the buffer can go
    err_clear();
    mem_far_free(p, "WCB");
    EXPECT_EQ(mem_far_count, count - 1);
}
#else
TEST_F(Buffers, OverrunAndUseAfterReleaseAreCaughtByTheSanitizer) {
    // Volatile keeps the compiler from dropping the read of p[0] below, whose result is unused.
    auto* p = static_cast<volatile uint8_t*>(mem_far_alloc(10, "Wnd Char Buf", nullptr));
    // The write dies in the child process, so the parent's buffer stays whole and can be released
    // normally.
    EXPECT_DEATH(p[10] = 'x', "use-after-poison");
    mem_far_free(const_cast<uint8_t*>(p), "WCB");
    EXPECT_DEATH((void)p[0], "use-after-poison");
}
#endif

TEST_F(Buffers, PointersThatAreNoBufferAreRefusedWithoutBeingRead) {
    int local = 0;
    auto* p = static_cast<uint8_t*>(mem_far_alloc(64, "Window", nullptr));
    EXPECT_EQ(mem_find_buffer(&local), nullptr);
    // An address inside a live buffer is no buffer either; just the exact start of the data is
    // found.
    EXPECT_EQ(mem_find_buffer(p + 8), nullptr);
    EXPECT_NE(mem_find_buffer(p), nullptr);
    // A bad address is fatal, unlike a double release, which just sets err_number. The exits
    // happen in child processes, so p is still there to release at the end.
    EXPECT_EXIT(mem_far_free(&local, "STK"), ::testing::ExitedWithCode(1), "Bad free offset from STK");
    EXPECT_EXIT(mem_far_free(p + 8, "MID"), ::testing::ExitedWithCode(1), "Bad free offset from MID");
    EXPECT_EXIT(mem_far_free(arena_base + arena_size - 1, "END"), ::testing::ExitedWithCode(1),
                "Bad free offset from END");
    mem_far_free(p, "WND");
}

TEST_F(Buffers, BudgetExhaustedIsFatalOutOfMemory) {
    EXPECT_EXIT(
        {
            arena_budget = arena_in_use + 4096;
            mem_far_alloc(8192, "Big", nullptr);
        },
        ::testing::ExitedWithCode(1), "Out of Memory");
    uint64_t before = arena_in_use;
    EXPECT_GT(mem_far_left_kb(), 0);
    void* p = mem_far_alloc(100000, "Big", nullptr);
    // At least, because the overhead is charged on top of the 100000 bytes; the release must give
    // back all of it.
    EXPECT_GE(arena_in_use, before + 100000);
    mem_far_free(p, "BIG");
    EXPECT_EQ(arena_in_use, before);
}

// Each case runs in a fresh process, where the arena is not yet reserved.
TEST(ArenaBudget, ComesFromQuaxMemoryKb) {
    // The threadsafe style starts the test program anew for a death test, while a plain fork would
    // inherit an arena that earlier tests had reserved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        const char* setting;
        uint64_t kb;
    } cases[] = {{"100", 100}, {nullptr, 16384}, {"", 16384}, {"abc", 16384}, {"-5", 16384}};
    for (auto& c : cases) {
        EXPECT_EXIT(
            {
                if (c.setting)
                    setenv("QUAX_MEMORY_KB", c.setting, 1);
                else
                    unsetenv("QUAX_MEMORY_KB");
                arena_init();
                std::exit(arena_budget == c.kb * 1024 && mem_far_left_kb() == int32_t(c.kb) ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.setting ? c.setting : "(unset)");
    }
}

TEST_F(Buffers, TempUsesTheCallersBufferOnlyWhenTheTextFitsWithRoom) {
    char mine[16];
    std::memset(mine, 'x', sizeof mine);
    char* t = mem_get_temp(14, sizeof mine, mine); // 14 + 1 < 16
    EXPECT_EQ(t, mine);
    // A borrowed buffer is cleared over its full 16 bytes, not just the 15 that the text needs.
    for (char c : mine) ASSERT_EQ(c, 0);
    mem_free_temp(mine, t);
    int32_t near = mem_near_count;
    t = mem_get_temp(15, sizeof mine, mine); // 15 + 1 == 16: a buffer of its own
    ASSERT_NE(t, mine);
    EXPECT_STREQ(mem_header(t)->tag, "TMP Buffer");
    EXPECT_EQ(mem_header(t)->size, 16u);
    EXPECT_EQ(mem_near_count, near + 1);
    // The caller passes both pointers in either case; as they differ here, the separate buffer is
    // released and the near count falls back.
    mem_free_temp(mine, t);
    EXPECT_EQ(mem_near_count, near);
}

// Copies the bytes into a far buffer and returns its report line. The dump must come before the
// release, as it reads the header and data; the returned string is a copy that outlives both.
std::string dump_of(const void* bytes, uint32_t size) {
    auto* p = static_cast<uint8_t*>(mem_far_alloc(size, "Dumped", bytes));
    char line[256];
    mem_dump_entry(mem_header(p), p, line, sizeof line);
    mem_far_free(p, "DMP");
    return line;
}

TEST_F(Buffers, DumpShowsTextOrBytesAndStaysInsideTheBuffer) {
    // Content shows as text when its length is more than min(10, size - 1), otherwise as hex
    // bytes. "ab" in 2 bytes: 2 > 1, text. A single zero byte: 0 > 0 fails, so <00>.
    struct {
        const char* bytes;
        uint32_t size;
        const char* shown;
    } cases[] = {
        // 9 characters in 11 bytes are not more than min(10, 10): bytes
        {"abcdefghi\0\0", 11, "<61 62 63 64 65 66 67 68 69 00 00>\n"},
        {"abcdefghijk\0", 12, "<abcdefghijk>\n"},
        // a text that fills a short buffer without its terminator: only the buffer is read
        {"ab", 2, "<ab>\n"},
        {"", 0, "<>\n"},
        {"\0", 1, "<00>\n"},
    };
    for (auto& c : cases) {
        std::string d = dump_of(c.bytes, c.size);
        // The kind takes seven columns, so the tag's first letter is the eighth character.
        EXPECT_EQ(d.substr(0, 8), "(Far)  D") << c.shown;
        EXPECT_EQ(d.substr(d.find('<')), c.shown);
    }
    std::string long_text(60, 'z');
    // 60 characters and the terminator make 61 bytes; the size is given in full while the text is
    // cut at 40 characters.
    std::string d = dump_of(long_text.c_str(), 61);
    EXPECT_EQ(d, "(Far)  Dumped              61 bytes  <" + std::string(40, 'z') + ">\n");
    // Fifty zero bytes hold no text, so they go out as hex, cut after 38 bytes: 1 + 114 - 1 + 2 =
    // 116 characters from '<' on.
    uint8_t many[50] = {};
    d = dump_of(many, 50);
    EXPECT_EQ(d.substr(d.find('<')).size(), 1 + 38 * 3 - 1 + 2); // 37 "00 " then "00" and ">\n"
}

TEST_F(Buffers, StatisticsAreThirteenFigureLinesInThreeGroups) {
    int here = 0;
    mem_init_figures(&here);
    EXPECT_EQ(mem_start_near_k, mem_far_left_kb() / 10);
    // A tenth of the starting far memory, but at least 30: 16384K gives 1638, while 200K would
    // give 20 and is raised to 30.
    EXPECT_EQ(mem_threshold, std::max<int32_t>(30, mem_start_far_k / 10));
    ::testing::internal::CaptureStdout();
    mem_write_statistics();
    std::string out = ::testing::internal::GetCapturedStdout();
    // The labels must come in this order, one to a line; an empty entry steps over the line
    // between two groups.
    const char* labels[] = {"Far Malloc Buffers   ", "Far Malloc Size      ", "Original Far Heap    ",
                            "Current Far Heap     ", "",
                            "Near Malloc Buffers  ", "Near Malloc Size     ", "Original Near Heap   ",
                            "Current Near Heap    ", "",
                            "Most Far Heap Used   ", "Most Near Heap Used  ", "Most Stack Used      ",
                            "",
                            "Predicted Core left  ", "Farcoreleft Function "};
    size_t at = 0;
    for (const char* label : labels) {
        size_t end = out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << label;
        std::string line = out.substr(at, end - at);
        EXPECT_EQ(line.substr(0, std::strlen(label)), label);
        at = end + 1;
    }
    // Nothing may follow the last labelled line, and that line must end in a newline.
    EXPECT_EQ(at, out.size());
    // Buffer counts carry a space before the newline, whereas sizes end in K.
    EXPECT_NE(out.find("Far Malloc Buffers   " + std::to_string(mem_far_count) + " \n"), std::string::npos);
    EXPECT_NE(out.find("Original Far Heap    " + std::to_string(mem_start_far_k) + "K\n"), std::string::npos);
}

} // namespace

namespace {
TEST_F(Buffers, ReportOnTheConsoleListsWhatIsLeft) {
    // Five characters in 6 bytes are not more than min(10, 5), so the listing shows this text as
    // hex bytes.
    void* p = mem_near_alloc(6, "Left Over", "hello");
    pc_test_start("esc_key"); // the listing waits for a key after each buffer; Esc ends it
    ::testing::internal::CaptureStdout();
    mem_write_report();
    std::string out = ::testing::internal::GetCapturedStdout();
    mem_near_free(p, "LFT");
    EXPECT_EQ(out.rfind("Far Malloc Buffers   ", 0), 0u);
    EXPECT_NE(out.find("Farcoreleft Function "), std::string::npos);
    // the newest buffer comes first
    EXPECT_NE(out.find("K\n(Near) Left Over            6 bytes  <68 65 6c 6c 6f 00>\n"), std::string::npos);
    EXPECT_EQ(out.back(), '\n');
}
} // namespace
