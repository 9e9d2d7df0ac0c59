// The buffered file layer with the quaxdos forms of open and delete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "core/error.h"
#include "core/fileio.h"
#include "core/ini.h"
#include "core/runstate.h"

namespace {

// Runs the buffered file layer on real files in a fresh directory and compares its results with
// what the standard streams read and write. Tests put bytes in place, open them through the layer,
// and look at lines, blocks, positions or the raw bytes after closing. The list of open files, the
// error number and the ini flags are global, so the set-up resets the last two and the tear-down
// closes whatever is still open. Errors stay pending for a test to inspect only because start-up
// is marked complete first.
struct FileTest : testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/quax-fio-XXXXXX";
        dir = mkdtemp(tmpl);
        state_set(startup_complete); // errors are pending, not fatal
        err_clear();
        // The lock tests switch multi-user mode on and off, so each test starts again from the
        // default flags.
        ini_flags = INI_DEFAULT_FLAGS;
    }
    // Closing a file takes it off the list, so the loop ends when the list is empty. It also
    // catches files left open by an assertion that ended a test early, and runs before their
    // directory is removed.
    void TearDown() override {
        while (fio_open_files) fio_close(fio_open_files);
        std::string cmd = "rm -rf " + dir;
        (void)std::system(cmd.c_str());
    }
    std::string path(const char* name) { return dir + "/" + name; }
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the layer opens the file.
    void put(const char* name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string here, so a test that cares about the difference has
    // to check for the file itself.
    std::string get(const char* name) {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads until the layer returns null and copies each line into a string of its own. The open
    // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> lines_of(const char* name) {
        std::vector<std::string> out;
        buffered_file* f = fio_open("r", path(name).c_str());
        EXPECT_NE(f, nullptr);
        if (!f) return out;
        while (char* l = fio_read_line(f)) out.emplace_back(l);
        fio_close(f);
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(FileTest, LineEndsCtrlZAndTabs) {
    // LF, CR LF, a lone CR, and several CRs before one LF each end a single line, while two LFs
    // leave an empty line between them. Tabs go to the next multiple of 8: in "ab\tc\td" the c
    // lands in column 8 after 6 blanks and the d in column 16 after 7 more, counted from 0.
    struct Case {
        const char* bytes;
        size_t length;
        Lines lines;
    } cases[] = {
        {"one\ntwo\n", 8, {"one", "two"}},
        {"one\r\ntwo\r\n", 10, {"one", "two"}},
        {"one\rtwo\r", 8, {"one", "two"}},
        {"one\r\r\ntwo", 9, {"one", "two"}},         // CRs then one LF; a last line without end
        {"one\n\ntwo\n", 9, {"one", "", "two"}},
        {"Quax:Exit(7)", 12, {"Quax:Exit(7)"}},      // the last byte is kept
        {"x", 1, {"x"}},                             // a one-byte file
        {"one\r\n\x1atwo\r\n", 11, {"one"}},         // Ctrl-Z ends the file
        {"one\x1atwo\n", 8, {"one"}},
        {"\x1a" "one\n", 5, {}},
        {"\tx\n", 3, {"        x"}},
        {"ab\tc\td  \n", 9, {"ab      c       d"}},  // tabs to multiples of 8, trailing blanks cut
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        put("t.txt", std::string(c.bytes, c.length));
        EXPECT_EQ(lines_of("t.txt"), c.lines) << "bytes: " << testing::PrintToString(std::string(c.bytes, c.length));
    }
}

// Lines at the edge of the 2024-byte buffer: a CR as its last byte with the LF beyond, and a line
// longer than the buffer, which comes in pieces of 2023 characters.
TEST_F(FileTest, LinesAtTheBufferEdge) {
    // 2022 letters and a CR make 2023 characters, as many as one piece holds, so the LF arrives
    // only with the next refill. It must still count as part of the same line end, or an empty
    // line would appear before "b". With 2023 + 7 letters the line comes as one piece of 2023 and
    // one of 7.
    const std::string a2022(2022, 'a'), a2023(2023, 'a');
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {a2022 + "\r\nb", {a2022, "b"}},
        {a2022 + "\r\r\nb\n", {a2022, "b"}},
        {a2023 + "aaaaaaa\n", {a2023, "aaaaaaa"}},
        {"x\n" + a2022 + "\r", {"x", a2022}},
    };
    for (const Case& c : cases) {
        put("t.txt", c.bytes);
        EXPECT_EQ(lines_of("t.txt"), c.lines) << c.bytes.size() << " bytes";
    }
}

TEST_F(FileTest, LinesAcrossBufferRefills) {
    std::string text;
    Lines want;
    // The three line ends take turns over about 11,000 bytes, so several refills fall at different
    // places within the lines and their ends.
    for (int i = 0; i < 700; i++) {
        want.push_back("line number " + std::to_string(i));
        text += want.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    put("many.txt", text);
    EXPECT_EQ(lines_of("many.txt"), want);
    // A CR LF split by the end of a refill: the CR is the buffer's last byte.
    std::string wide(FIO_BUFFER_SIZE - 2, 'w');
    put("split.txt", wide + "\r\nnext\r\n");
    EXPECT_EQ(lines_of("split.txt"), (Lines{wide, "next"}));
}

TEST_F(FileTest, TabExpansionStopsAtTheLineBuffer) {
    put("tabs.txt", std::string(2000, '\t') + "x\n");
    Lines l = lines_of("tabs.txt");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].size(), 0u); // 6143 blanks and no x: all blank, so the line is empty
    // 900 tabs would reach past column 7200, beyond the line buffer; what fits is blank after "ab"
    // and is trimmed away.
    put("tabs2.txt", "ab" + std::string(900, '\t') + "\n");
    EXPECT_EQ(lines_of("tabs2.txt"), Lines{"ab"});
    // 700 tabs make 5600 blanks, so of the 1000 letters only the first 543 fit into 6143
    // characters. The line ends in a letter, so nothing is trimmed and its length is exactly the
    // limit.
    put("tabs3.txt", std::string(700, '\t') + std::string(1000, 'y') + "\n");
    l = lines_of("tabs3.txt");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].size(), static_cast<size_t>(FIO_LINE_SIZE - 1));
}

TEST_F(FileTest, WriteLinesAddCrLf) {
    buffered_file* f = fio_open("w", path("out.txt").c_str());
    ASSERT_NE(f, nullptr);
    std::string long_line(3000, 'z');
    EXPECT_TRUE(fio_write_line(f, "first"));
    EXPECT_TRUE(fio_write_line(f, "a\nb")); // not translated
    EXPECT_TRUE(fio_write_line(f, long_line.c_str()));
    EXPECT_TRUE(fio_write_line(f, ""));
    // Closing writes out what is still buffered, so the file is read back only afterwards.
    EXPECT_TRUE(fio_close(f));
    EXPECT_EQ(get("out.txt"), "first\r\na\nb\r\n" + long_line + "\r\n\r\n");
}

TEST_F(FileTest, OpenModes) {
    // Modes with "r" need an existing file, while "w" and a bare "+" create one. An empty mode
    // reads, a "+" after a letter gives both directions, and capitals work like small letters.
    // Unlike fopen, "w" keeps the old content.
    struct Case {
        const char* mode;
        bool exists;
        bool opens;
        int access; // O_RDONLY, O_WRONLY, O_RDWR
    } cases[] = {
        {"r", false, false, 0},         {"r", true, true, O_RDONLY},   {"rb", true, true, O_RDONLY},
        {"", true, true, O_RDONLY},     {"r+b", true, true, O_RDWR},   {"r+", false, false, 0},
        {"w", false, true, O_WRONLY},   {"w", true, true, O_WRONLY},   {"wb", true, true, O_WRONLY},
        {"a", true, true, O_WRONLY},    {"w+b", true, true, O_RDWR},   {"w+b", false, true, O_RDWR},
        {"a+", true, true, O_RDWR},     {"+", false, true, O_WRONLY},  {"W+B", true, true, O_RDWR},
    };
    for (const Case& c : cases) {
        // The name is used again in each round, so the file from the round before has to go first.
        unlink(path("m.dat").c_str());
        if (c.exists) put("m.dat", std::string(100, 'q'));
        buffered_file* f = fio_open(c.mode, path("m.dat").c_str());
        EXPECT_EQ(f != nullptr, c.opens) << "mode " << c.mode << (c.exists ? " on an existing file" : "");
        if (!f) continue;
        // The descriptor's flags hold more than the access mode; the mask leaves just the read and
        // write part.
        EXPECT_EQ(fcntl(f->handle, F_GETFL) & O_ACCMODE, c.access) << "mode " << c.mode;
        EXPECT_EQ(f->size, c.exists ? 100 : 0) << "mode " << c.mode << " never cuts";
        EXPECT_STREQ(f->mode, c.mode);
        fio_close(f);
        // Checked again after closing, because a file cut at the open or at the close would show
        // here and not in the size held in memory.
        EXPECT_EQ(get("m.dat").size(), c.exists ? 100u : 0u);
    }
}

TEST_F(FileTest, NamesFromText) {
    char out[FIO_NAME_SIZE];
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The expected name is the process's own directory with the DOS drive, backslashes and
    // capitals, so the test does not depend on where it is run.
    std::string here = std::string("C:") + cwd + "\\ABC";
    for (char& c : here) c = c == '/' ? '\\' : static_cast<char>(toupper(c));
    fio_name_from_text(out, "-C-abc");
    EXPECT_EQ(std::string(out), here) << "-C- is the drive C:, then the path is completed";
    // The brackets hold the name, and the size, date and time after them are recognised as the
    // rest of a directory line.
    fio_name_from_text(out, ("[" + dir + "/x.q]       1234 03-03-91 14:05:08").c_str());
    std::string want = "C:" + dir + "\\X.Q";
    for (char& c : want) c = c == '/' ? '\\' : static_cast<char>(toupper(c));
    EXPECT_EQ(std::string(out), want) << "a directory line names the file it lists";
    fio_name_from_text(out, ("[" + dir + "/x.q] trailing words").c_str());
    // The buffer still held the name from the call before, so this also shows that a refusal
    // empties it.
    EXPECT_STREQ(out, "") << "a name that goes on after its blank is refused, not cut at it";
    fio_name_from_text(out, std::string(300, 'a').c_str());
    EXPECT_STREQ(out, "") << "a name too long is refused, not cut";
}

TEST_F(FileTest, BlocksReadAndWriteWithCounts) {
    buffered_file* f = fio_open("w+b", path("blk.dat").c_str());
    ASSERT_NE(f, nullptr);
    std::string a(1024, 'A'), b(1024, 'B');
    EXPECT_TRUE(fio_write_block(f, 1024, a.data()));
    EXPECT_TRUE(fio_write_block(f, 1024, b.data()));
    EXPECT_TRUE(fio_write_block(f, 10, "0123456789"));
    EXPECT_EQ(f->size, 2058);
    // The first number is the starting point, as in lseek: 0 for the start of the file, 1 for the
    // current position, 2 for the end. Offset 1024 is the start of the second block.
    EXPECT_TRUE(fio_seek(f, 0, 1024));
    uint32_t count = 0;
    const uint8_t* got = fio_read_block(f, 1024, &count);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(count, 1024u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), 1024), b);
    got = fio_read_block(f, 1024, &count); // short: the last 10 bytes, the rest zeroed
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), 10), "0123456789");
    for (int i = 10; i < 1024; i++) ASSERT_EQ(got[i], 0) << "stale byte at " << i;
    // At the end of the file a read gives null and a count of 0, and the position stays at 1024 +
    // 1024 + 10 = 2058.
    EXPECT_EQ(fio_read_block(f, 1024, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(fio_tell(f), 2058);
    fio_close(f);
}

// The limit of 2024 bytes is itself allowed: 3000 is refused for writing and 2025 for reading,
// while 2024 goes through.
TEST_F(FileTest, BlockLongerThanTheBufferIsRefused) {
    buffered_file* f = fio_open("w+b", path("big.dat").c_str());
    ASSERT_NE(f, nullptr);
    std::string big(3000, 'x');
    EXPECT_FALSE(fio_write_block(f, 3000, big.data()));
    EXPECT_EQ(err_number, 20136);
    // rfind from position 0 tests only the start of the message, as the file's path follows it.
    EXPECT_EQ(std::string(err_message).rfind("Record size 3000 is too long, limit 2024 in file", 0), 0u);
    err_clear();
    EXPECT_TRUE(fio_write_block(f, 2024, big.data()));
    EXPECT_TRUE(fio_seek(f, 0, 0));
    EXPECT_EQ(fio_read_block(f, 2025), nullptr);
    EXPECT_EQ(err_number, 20136);
    // Only the accepted block counts; the refused one left nothing in the file.
    EXPECT_EQ(f->size, 2024);
    fio_close(f);
}

TEST_F(FileTest, SeekBounds) {
    put("s.dat", std::string(100, 's'));
    buffered_file* f = fio_open("r", path("s.dat").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fio_seek(f, 0, 0));
    // The position just behind the last byte is a valid one, since that is where appending starts;
    // 101 is the first that fails.
    EXPECT_TRUE(fio_seek(f, 0, 100));
    EXPECT_EQ(fio_tell(f), 100);
    EXPECT_TRUE(fio_seek(f, 2, -10));
    EXPECT_EQ(fio_tell(f), 90);
    // Counted from 90, where the seek from the end left the position.
    EXPECT_TRUE(fio_seek(f, 1, -40));
    EXPECT_EQ(fio_tell(f), 50);
    EXPECT_EQ(err_number, 0);
    EXPECT_FALSE(fio_seek(f, 0, 101));
    EXPECT_EQ(err_number, 20134);
    // The message gives the position in hexadecimal: 101 is 65.
    EXPECT_STREQ(err_message, ("Seek error byte 65 in file " + path("s.dat")).c_str());
    fio_close(f);
}

TEST_F(FileTest, RelativeSeekAfterALineCountsFromTheLine) {
    put("rel.txt", "first\r\nsecond\r\nthird\r\n");
    buffered_file* f = fio_open("r", path("rel.txt").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(fio_read_line(f), "first");
    // "first" and its CR LF take 7 bytes, so 3 further is byte 10, the "o" of "second". Counting
    // from the real file pointer, at the end of these 22 bytes, would give 25 and fail.
    EXPECT_TRUE(fio_seek(f, 1, 3)); // the reader's file pointer stands at the end of its buffer
    uint32_t count = 0;
    const uint8_t* got = fio_read_block(f, 5, &count);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), count), "ond\r\n");
    // The block ended at byte 15, and line reading has to go on from there rather than from the
    // old buffer.
    EXPECT_STREQ(fio_read_line(f), "third");
    fio_close(f);
}

TEST_F(FileTest, ResizeAndSizeAfterLinesAndBlocks) {
    // The comma expression writes the file first and then gives its path, so it exists when "r+b"
    // opens it.
    buffered_file* f = fio_open("r+b", (put("r.dat", std::string(50, 'r')), path("r.dat")).c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fio_resize(f, 10));
    EXPECT_EQ(f->size, 10);
    // Moves to the new end, so the line is added behind the 10 bytes that were kept.
    EXPECT_TRUE(fio_seek(f, 0, 10));
    EXPECT_TRUE(fio_write_line(f, "tail"));
    EXPECT_TRUE(fio_close(f));
    EXPECT_EQ(get("r.dat"), std::string(10, 'r') + "tail\r\n");
}

// Both handles belong to one process, where ordinary POSIX record locks would not refuse the
// second, yet the layer has to. Locks on a handle are counted, so two calls need two unlocks
// before another handle gets in. A refused lock leaves the count at 0.
TEST_F(FileTest, ByteZeroLockBetweenTwoHandles) {
    put("lock.dat", "data");
    buffered_file* a = fio_open("r+b", path("lock.dat").c_str());
    buffered_file* b = fio_open("r+b", path("lock.dat").c_str());
    ASSERT_TRUE(a && b);
    ini_flags &= static_cast<uint16_t>(~INI_MULTIUSER);
    EXPECT_TRUE(fio_lock(a));
    EXPECT_EQ(fio_lock_count(a), 0) << "without multi-user mode nothing is locked";
    EXPECT_TRUE(fio_lock(b));
    EXPECT_TRUE(fio_unlock(a));
    EXPECT_TRUE(fio_unlock(b));
    ini_flags |= INI_MULTIUSER;
    EXPECT_TRUE(fio_lock(a));
    EXPECT_TRUE(fio_lock(a));
    EXPECT_EQ(fio_lock_count(a), 2);
    EXPECT_FALSE(fio_lock(b));
    EXPECT_EQ(fio_lock_count(b), 0);
    EXPECT_TRUE(fio_unlock(a));
    EXPECT_FALSE(fio_lock(b)) << "two locks and one unlock leave byte 0 locked";
    EXPECT_TRUE(fio_unlock(a));
    EXPECT_TRUE(fio_lock(b));
    EXPECT_TRUE(fio_unlock(b));
}

TEST_F(FileTest, ByteZeroLockBetweenTwoProcesses) {
    put("shared.dat", "data");
    ini_flags |= INI_MULTIUSER;
    buffered_file* a = fio_open("r+b", path("shared.dat").c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(fio_lock(a));
    // Tries the lock from a child with a handle of its own and reports the result through the exit
    // status. The child leaves by _exit so that it never reaches the tear-down, which would delete
    // the parent's directory. A child that crashes counts as not having got the lock.
    auto child_can_lock = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            buffered_file* b = fio_open("r+b", path("shared.dat").c_str());
            _exit(b && fio_lock(b) ? 0 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(child_can_lock());
    EXPECT_TRUE(fio_unlock(a));
    EXPECT_TRUE(child_can_lock());
}

TEST_F(FileTest, DeleteRefusesOpenReadOnlyAndMissingFiles) {
    put("busy.dat", "x");
    buffered_file* f = fio_open("r", path("busy.dat").c_str());
    ASSERT_NE(f, nullptr);
    // On this platform an open file could be unlinked, so the refusal has to come from the layer
    // itself; once the file is closed the same call succeeds.
    EXPECT_FALSE(fio_delete(path("busy.dat").c_str()));
    EXPECT_EQ(access(path("busy.dat").c_str(), F_OK), 0);
    fio_close(f);
    EXPECT_TRUE(fio_delete(path("busy.dat").c_str()));
    EXPECT_NE(access(path("busy.dat").c_str(), F_OK), 0);
    EXPECT_FALSE(fio_delete(path("missing.dat").c_str()));
    put("ro.dat", "x");
    chmod(path("ro.dat").c_str(), 0444);
    // Root passes permission checks even on a 0444 file, so the refusal is expected only of other
    // users.
    if (geteuid() != 0) {
        EXPECT_FALSE(fio_delete(path("ro.dat").c_str()));
    }
}

TEST_F(FileTest, CloseUnlinksFromTheOpenList) {
    put("a.txt", "a");
    buffered_file* a = fio_open("r", path("a.txt").c_str());
    buffered_file* b = fio_open("r", path("a.txt").c_str());
    ASSERT_TRUE(a && b);
    // A newly opened file goes to the head of the list, so the second handle points to the first.
    // Closing the first then removes it from behind the head, and closing the second empties the
    // list.
    EXPECT_EQ(fio_open_files, b);
    EXPECT_EQ(b->next, a);
    // Called while two files are open, it must leave both the list and the files usable.
    fio_commit_all();
    EXPECT_TRUE(fio_close(a));
    EXPECT_EQ(fio_open_files, b);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_TRUE(fio_close(b));
    EXPECT_EQ(fio_open_files, nullptr);
}

} // namespace
