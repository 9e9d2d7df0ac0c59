// Record files: the bytes on disk, chains, free lists, the open-file table and the swap file.
#include "tests/unit/recfile/record_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/cache.h"
#include "core/fileio.h"


namespace {

using Bytes = std::vector<uint8_t>;

// The header block of a file as the format gives it: "Quax", 0x1A, then the four numbers.
Bytes header_block(int32_t next_free, int32_t small_root, int32_t big_root, int32_t index_root) {
    // The numbers lie at offsets 8, 12, 16 and 20 in the byte order of the host. Bytes 5 to 7 and
    // everything from 24 on stay zero, and whole-block comparisons check them too.
    Bytes b(64, 0);
    const uint8_t magic[5] = {'Q', 'u', 'a', 'x', 0x1A};
    std::memcpy(&b[0], magic, 5);
    std::memcpy(&b[8], &next_free, 4);
    std::memcpy(&b[12], &small_root, 4);
    std::memcpy(&b[16], &big_root, 4);
    std::memcpy(&b[20], &index_root, 4);
    return b;
}

// Gives capital letters only, so the data can't be mistaken for zero fill or for the "####" of a
// freed block. Another seed shifts the letters, which makes records of equal length differ and
// shows when one is written over another.
Bytes text_of(size_t n, uint8_t seed = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>('A' + (i * 7 + seed) % 26);
    return b;
}

// Block 0 in the address asks rec_write for a new record, and file 0 leaves the choice to the
// job's current file. rec_write fills in both; a block still 0 afterwards means that nothing was
// written. The length must fit in 16 bits.
record_address write_new(const Bytes& data) {
    record_address a{0, 0, 0};
    rec_write(static_cast<uint16_t>(data.size()), false, &a, data.data());
    return a;
}

// The 0xEE filling makes a byte that rec_read leaves unwritten show up as a difference, since the
// test texts hold no such byte. The eight spare bytes are cut off again and not compared.
Bytes read_back(record_address a, size_t n) {
    Bytes b(n + 8, 0xEE);
    rec_read(static_cast<uint16_t>(n), false, &a, b.data());
    b.resize(n);
    return b;
}

// The blocks of a record's chain, read from the file's bytes.
std::vector<int32_t> chain(const Bytes& file, int32_t first) {
    // Block n starts at byte n * 64, and its first four bytes name the next block, with 0 at the
    // end. Big blocks are numbered in the same 64-byte units, so one formula serves both sizes.
    // The limit of 1000 stops the walk if a damaged chain runs in a circle.
    std::vector<int32_t> blocks;
    for (int32_t b = first; b != 0 && blocks.size() < 1000; b = RecordFiles::int_at(file, static_cast<size_t>(b) * 64))
        blocks.push_back(b);
    return blocks;
}

// The data file gets number 2 because the swap file holds number 1. Selecting it creates nothing
// on disk; the first write does.
TEST_F(RecordFiles, ASmallRecordInANewFileByteForByte) {
    EXPECT_EQ(use("data.qax"), 2);
    EXPECT_FALSE(std::filesystem::exists(path("data.qax"))) << "a data file is created on first use";

    const char text[] = "0123456789";
    record_address a = write_new(Bytes(text, text + 10));
    EXPECT_EQ(a.block, 1);
    EXPECT_EQ(a.file, 2);

    Bytes expected = header_block(2, 0, 0, 0); // the header follows the change, after its block
    Bytes block1(64, 0);
    // A block starts with a four-byte link, 0 here as the chain ends, then a flag byte, where 0x02
    // marks the first block of a record. Data begin at byte 5, which leaves 59 of the 64 bytes for
    // them.
    block1[4] = 0x02;
    std::memcpy(&block1[5], text, 10);
    expected.insert(expected.end(), block1.begin(), block1.end());
    EXPECT_EQ(bytes("data.qax"), expected);

    rec_close_file(current());
    EXPECT_EQ(bytes("data.qax"), expected);
    EXPECT_EQ(read_back(a, 10), Bytes(text, text + 10)) << "the file reopens on use";
}

// A big block is 1024 bytes, as much as 16 small ones, and starts at a block number divisible by
// 16. In a new file the next block would be 1, so the big one goes to 16 and blocks 1 to 15 are
// given to the small free list instead of being lost.
TEST_F(RecordFiles, TheFirstBigBlockIsBlock16AndTheSmallBlocksBeforeItAreFreed) {
    use("data.qax");
    Bytes data = text_of(300);
    record_address a = write_new(data);
    EXPECT_EQ(a.block, 16);
    rec_close_file(current());

    Bytes f = bytes("data.qax");
    // 2048 bytes are 32 units of 64: the header, the 15 freed blocks and the big block in units 16
    // to 31. Hence next_free is 32 and the small root is 15, the block freed last.
    ASSERT_EQ(f.size(), 2048u);
    EXPECT_EQ(block(f, 0), header_block(32, 15, 0, 0));
    for (int32_t n = 1; n <= 15; n++) {
        Bytes expected(64, 0);
        int32_t next = n - 1; // freed in ascending order: each points at the one before
        std::memcpy(&expected[0], &next, 4);
        expected[4] = 0x02;
        // The "####" where data would begin is what tells a freed block from a live one; the 0x02
        // flag stays set in both.
        std::memcpy(&expected[5], "####", 4);
        EXPECT_EQ(block(f, n), expected) << "block " << n;
    }
    Bytes big = block(f, 16, 1024);
    EXPECT_EQ(int_at(big, 0), 0);
    // 0x02 for the first block of a record plus 0x01 for a big block.
    EXPECT_EQ(big[4], 0x03);
    EXPECT_EQ(Bytes(big.begin() + 5, big.begin() + 305), data);
    EXPECT_EQ(Bytes(big.begin() + 305, big.end()), Bytes(1024 - 305, 0)) << "data past the end are zero";

    record_address s = write_new(text_of(10));
    EXPECT_EQ(s.block, 15) << "a small request pops the small delete root";
    EXPECT_EQ(current()->header.small_root, 14);
}

// A small block holds 64 - 5 = 59 bytes and a big one 1024 - 5 = 1019; a first write of 256 bytes
// or more takes big blocks. So 255 bytes need 5 small blocks, as 4 * 59 is only 236, and 2039
// bytes need 3 big ones, one byte more than 2 * 1019.
TEST_F(RecordFiles, TheLengthOfTheFirstWriteDecidesTheBlockSize) {
    struct Case {
        size_t length;
        size_t blocks;
        bool big;
    } cases[] = {{1, 1, false}, {59, 1, false}, {60, 2, false}, {255, 5, false},
                 {256, 1, true}, {1019, 1, true}, {1020, 2, true}, {2039, 3, true}};
    use("data.qax");
    // Each case has a seed of its own, so a record that got a block of another case would read
    // back wrong.
    uint8_t seed = 0;
    for (const Case& c : cases) {
        Bytes data = text_of(c.length, seed++);
        record_address a = write_new(data);
        Bytes f = bytes("data.qax");
        std::vector<int32_t> blocks = chain(f, a.block);
        EXPECT_EQ(blocks.size(), c.blocks) << c.length << " bytes";
        for (int32_t b : blocks) {
            EXPECT_EQ((f[static_cast<size_t>(b) * 64 + 4] & 0x01) != 0, c.big) << c.length << " bytes";
            if (c.big) {
                EXPECT_EQ(b % 16, 0);
            }
        }
        EXPECT_EQ(f[static_cast<size_t>(a.block) * 64 + 4] & 0x02, 0x02) << "the first block is marked";
        EXPECT_EQ(read_back(a, c.length), data) << c.length << " bytes";
    }

    // A record written in place is one big block, however short (its buffer is a whole page).
    Bytes page = text_of(100, 5);
    page.resize(1024);
    // The small record is written before the in-place one, so that the latter has something to
    // damage if it went to the wrong place.
    record_address a{0, 0, 0}, after = write_new(text_of(10, 6));
    // The length of 100 would call for small blocks; the true argument overrides that rule.
    rec_write(100, true, &a, page.data());
    EXPECT_EQ(a.block % 16, 0);
    EXPECT_EQ(bytes("data.qax")[static_cast<size_t>(a.block) * 64 + 4], 0x03);
    EXPECT_EQ(read_back(after, 10), text_of(10, 6)) << "nothing written over the blocks after it";
}

// The block size is settled at the first write, since the address of a record must stay valid
// through rewrites. A chain of small blocks therefore grows by further small blocks, even where a
// new record of that length would be big.
TEST_F(RecordFiles, ARewriteKeepsTheBlockSizeAndFreesWhatIsLeftOver) {
    use("data.qax");
    record_address small = write_new(text_of(100));
    Bytes longer = text_of(2000, 3);
    rec_write(2000, false, &small, longer.data());
    EXPECT_EQ(chain(bytes("data.qax"), small.block).size(), 34u) << "59 x 34 >= 2000, small blocks kept";
    EXPECT_EQ(read_back(small, 2000), longer);

    record_address big = write_new(text_of(3000));
    // The chain has to be noted before the rewrite: the shortened record no longer links to the
    // blocks that it gave up. 3000 bytes need three big blocks, as two hold 2038.
    std::vector<int32_t> before = chain(bytes("data.qax"), big.block);
    ASSERT_EQ(before.size(), 3u);
    Bytes shorter = text_of(10, 5);
    rec_write(10, false, &big, shorter.data());
    Bytes f = bytes("data.qax");
    EXPECT_EQ(chain(f, big.block), std::vector<int32_t>{big.block});
    EXPECT_EQ(f[static_cast<size_t>(big.block) * 64 + 4], 0x03);
    EXPECT_TRUE(is_free(f, before[1]) && is_free(f, before[2]));
    EXPECT_EQ(current()->header.big_root, before[1]) << "the rest of the chain is freed, its first on top";
    EXPECT_EQ(read_back(big, 10), shorter);
}

// The free list is a stack: the header names its top, and each freed block links to the one freed
// before it. Live blocks 1, 2 and 3 are the starting point.
TEST_F(RecordFiles, DeletingPushesOntoTheFreeListAndASecondDeleteFreesNothing) {
    use("data.qax");
    record_address a = write_new(text_of(10)), b = write_new(text_of(10)), c = write_new(text_of(10));
    ASSERT_EQ(c.block, 3);
    record_address line_of_b = b;
    line_of_b.line = 2;
    rec_delete(&line_of_b);
    EXPECT_EQ(current()->header.small_root, 0) << "an address of a text line deletes nothing";

    rec_delete(&b);
    EXPECT_EQ(current()->header.small_root, 2);
    rec_delete(&b);
    EXPECT_EQ(current()->header.small_root, 2);
    // A second push would have made block 2 link to itself, and the list would then hand out the
    // same block again and again.
    EXPECT_EQ(int_at(bytes("data.qax"), 2 * 64), 0) << "block 2 was not pushed a second time";
    rec_delete(&a);
    EXPECT_EQ(current()->header.small_root, 1);
    EXPECT_EQ(int_at(bytes("data.qax"), 64), 2);
    // Blocks come off in the reverse order of the deletes, 1 and then 2. With the list empty the
    // next one is 4, as block 3 is still in use.
    EXPECT_EQ(write_new(text_of(5)).block, 1);
    EXPECT_EQ(write_new(text_of(5)).block, 2);
    EXPECT_EQ(write_new(text_of(5)).block, 4);
}

TEST_F(RecordFiles, ASmallRequestSplitsAFreeBigBlock) {
    use("data.qax");
    record_address big = write_new(text_of(300)); // blocks 1-15 go onto the small root
    // Fifteen small records use up the whole small list. Without this the small request below
    // would be met from that list, and the big block would stay whole.
    for (int i = 0; i < 15; i++) write_new(text_of(10));
    ASSERT_EQ(current()->header.small_root, 0);
    rec_delete(&big);
    ASSERT_EQ(current()->header.big_root, 16);

    // The request takes the first 64 bytes of the big block, number 16. The other fifteen pieces
    // go onto the small list with 17 on top and 31 last, and next_free stays 32, so the file
    // doesn't grow.
    EXPECT_EQ(write_new(text_of(10)).block, 16);
    EXPECT_EQ(current()->header.big_root, 0);
    EXPECT_EQ(current()->header.small_root, 17);
    Bytes f = bytes("data.qax");
    for (int32_t n = 17; n < 32; n++) EXPECT_TRUE(is_free(f, n)) << n;
    EXPECT_EQ(int_at(f, 31 * 64), 0);
    EXPECT_EQ(current()->header.next_free, 32);
}

// The lock mark is bit 0x04 of the flag byte, so block 1 shows 0x02 + 0x04 = 0x06. Lock and unlock
// return 1 when they change the mark and 0 when it was already as asked. A rewrite has to carry
// the bit over although it writes the block anew.
TEST_F(RecordFiles, TheRecordLockedMarkIsKeptInTheFileAndSurvivesARewrite) {
    use("data.qax");
    record_address a = write_new(text_of(10));
    EXPECT_EQ(rec_is_record_locked(&a), 0);
    EXPECT_EQ(rec_lock_record(&a), 1);
    EXPECT_EQ(rec_lock_record(&a), 0);
    EXPECT_EQ(bytes("data.qax")[64 + 4], 0x06);
    Bytes again = text_of(20);
    rec_write(20, false, &a, again.data());
    EXPECT_EQ(rec_is_record_locked(&a), 1);
    EXPECT_EQ(rec_unlock_record(&a), 1);
    EXPECT_EQ(rec_unlock_record(&a), 0);
    EXPECT_EQ(rec_is_record_locked(&a), 0);
}

TEST_F(RecordFiles, NextRecordStepsOverFreedBlocksAndBigSpans) {
    use("data.qax");
    record_address a = write_new(text_of(100)); // 1, 2
    record_address big = write_new(text_of(300)); // 16; 3-15 freed
    record_address c = write_new(text_of(10));   // 15
    record_address d = write_new(text_of(10));   // 14
    // The file now has a live record in 1 and 2, free blocks from 3 to 14, a live one in 15 and a
    // big one from 16. The walk must give first blocks only, so 2 is passed over as a
    // continuation, and data inside the big block must not be taken for block headers.
    rec_delete(&d);
    std::vector<int32_t> seen;
    record_address at{0, 0, 0};
    uint8_t buffer[64];
    // Each call goes on from the address that the last one left, and block 0 reports the end. The
    // limit of ten calls keeps a walk that doesn't advance from hanging the test.
    for (int i = 0; i < 10; i++) {
        rec_next_record(&at, buffer);
        if (at.block == 0) break;
        seen.push_back(at.block);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{a.block, c.block, big.block}));
}

// rec_use_file returns 1 for a file that it enters in the table and 0 for one already there, which
// is selected all the same. The first argument is the level that makes the selection, so that
// leaving the level can undo it.
TEST_F(RecordFiles, TheOpenFileTableNumbersEachFileOnce) {
    EXPECT_EQ(rec_use_file(1, false, path("data.qax").c_str()), 1);
    std::string other_case = dir + "/DATA.QAX";
    EXPECT_EQ(rec_use_file(2, false, other_case.c_str()), 0) << "the same file in other case";
    EXPECT_EQ(rec_job_file(), 2);
    EXPECT_EQ(rec_use_file(3, false, path("more.qax").c_str()), 1);
    EXPECT_EQ(rec_job_file(), 3);

    rec_leave_level(3);
    EXPECT_EQ(rec_job_file(), 2) << "leaving a level goes back to the selection below it";
    EXPECT_EQ(current()->number, 2);
    rec_leave_level(2);
    // Level 1 had chosen the same file as level 2, so the job stays on number 2.
    EXPECT_EQ(rec_job_file(), 2);

    // Long host paths are never cut: two that share their first 100 characters are two files,
    // and one too long for any path is refused with no number given.
    std::string deep = dir + "/" + std::string(100, 'd');
    std::filesystem::create_directory(deep);
    EXPECT_EQ(rec_use_file(4, false, (deep + "/first.qax").c_str()), 1);
    EXPECT_EQ(rec_use_file(5, false, (deep + "/second.qax").c_str()), 1);
    EXPECT_EQ(rec_job_file(), 5);
    // Clearing the error first ties the 105 below to the name that is too long, as a result of 0
    // alone could also mean a file already known.
    err_clear();
    EXPECT_EQ(rec_use_file(6, false, (deep + "/" + std::string(300, 'x') + ".qax").c_str()), 0);
    EXPECT_EQ(err_number, 105);
    EXPECT_EQ(rec_job_file(), 5);
}

TEST_F(RecordFiles, JobsWithoutADataFileMoveToTheFirstOneSelected) {
    // Selecting slot 1 and then slot 0 makes both jobs exist, with job 0 the current one. Both
    // stand on file 1, the swap file, until a data file is selected.
    job_select(1);
    job_select(0);
    rec_open_swap_file();
    EXPECT_EQ(job_table[0]->file_number, 1);
    EXPECT_EQ(job_table[1]->file_number, 1);
    use("data.qax");
    // Job 0 alone made the selection, yet job 1 follows, because it had no data file so far. The
    // second selection moves job 0 only.
    EXPECT_EQ(job_table[0]->file_number, 2);
    EXPECT_EQ(job_table[1]->file_number, 2);
    use("more.qax");
    EXPECT_EQ(job_table[1]->file_number, 2) << "a job on a data file stays there";
}

TEST_F(RecordFiles, WithMemStatusTheFileLayersConsistencyErrorsAreReported) {
    ini_flags |= INI_MEM_STATUS;
    use("data.qax");
    record_address a = write_new(text_of(10)), b = write_new(text_of(10));
    rec_delete(&a);
    // The lambdas capture nothing, so they convert to plain function pointers. The cases share
    // record a, which is already deleted; the last two build addresses of their own, one with
    // block 0 in file 2 and one with block 5 but no file.
    struct Case {
        const char* what;
        void (*run)(record_address*);
        int error;
    } cases[] = {
        {"delete twice", [](record_address* x) { rec_delete(x); }, 20109},
        {"read a deleted record", [](record_address* x) { uint8_t buf[16]; rec_read(10, false, x, buf); }, 20112},
        {"read block 0", [](record_address*) { uint8_t buf[16]; record_address z{0, 0, 2}; rec_read(10, false, &z, buf); }, 20115},
        {"file 0 with a block", [](record_address*) { record_address z{5, 0, 0}; rec_extent_of(&z); }, 20107},
    };
    for (const Case& c : cases) {
        err_clear();
        c.run(&a);
        EXPECT_EQ(err_number, c.error) << c.what;
    }
    err_clear();
    // Block b has no free mark, so taking it from the list would overwrite a live record. Block 1,
    // freed above, is no longer reachable through the root, and the new record gets block 3.
    current()->header.small_root = b.block; // a delete root that names a live block
    record_address n = write_new(text_of(10));
    EXPECT_EQ(err_number, 20110);
    EXPECT_EQ(n.block, 3) << "the list is dropped and the block taken from the end";
    EXPECT_EQ(read_back(b, 10), text_of(10)) << "the live block is left alone";

    // A big delete root that names a free small block: taking it as big would write over the
    // 15 blocks after it.
    err_clear();
    record_address s = write_new(text_of(10)), live = write_new(text_of(20, 3));
    rec_delete(&s); // s is free and small, with live right after it
    // The small root is cleared so that block 4, the one just freed, hangs on the big list alone.
    // Its number isn't divisible by 16, while a true big block's is.
    current()->header.small_root = 0;
    current()->header.big_root = s.block;
    record_address big = write_new(text_of(300));
    EXPECT_EQ(err_number, 20110);
    EXPECT_EQ(big.block % 16, 0);
    EXPECT_NE(big.block, s.block);
    EXPECT_EQ(read_back(live, 20), text_of(20, 3));
}

// Two kinds of refusal are told apart: a file with foreign contents is turned down silently, a
// name that can't be used gives error 105. In both the number of open files stays as it was and
// the job keeps its selection.
TEST_F(RecordFiles, AFileThatCannotBeUsedGetsNoNumberAndNoExtent) {
    {
        std::ofstream f(path("notes.txt"), std::ios::binary);
        f << "not a record file at all, but longer than a header";
    }
    int before = rec_file_count();
    EXPECT_EQ(rec_use_file(1, false, path("notes.txt").c_str()), 0);
    EXPECT_EQ(err_number, 0) << "a wrong magic gives no message";
    EXPECT_EQ(rec_file_count(), before);
    EXPECT_EQ(rec_job_file(), 1) << "the job stays on its file";
    EXPECT_EQ(bytes("notes.txt").size(), 50u) << "the file is left alone";

    for (std::string name : {dir + "/" + std::string(300, 'x') + ".qax", dir + "/data file.qax"}) {
        EXPECT_EQ(rec_use_file(1, false, name.c_str()), 0) << name;
        EXPECT_EQ(err_number, 105) << "a name that cannot be kept whole is refused, not cut";
        EXPECT_EQ(rec_file_count(), before);
        err_clear();
    }
    // A name cut at its blank would have left a file called "data" here.
    EXPECT_FALSE(std::filesystem::exists(path("data")));
}

// A file of length zero has no magic either, but it holds nothing that could be lost, so it is
// accepted where the text file of the test above is refused.
TEST_F(RecordFiles, AnEmptyFileLeftByACrashIsTakenAsANewOne) {
    { std::ofstream f(path("data.qax"), std::ios::binary); }
    EXPECT_EQ(use("data.qax"), 2) << "it gets a number";
    const char text[] = "0123456789";
    record_address a = write_new(Bytes(text, text + 10));
    EXPECT_EQ(a.block, 1);
    rec_close_file(current());
    Bytes expected = header_block(2, 0, 0, 0);
    Bytes block1(64, 0);
    block1[4] = 0x02;
    std::memcpy(&block1[5], text, 10);
    expected.insert(expected.end(), block1.begin(), block1.end());
    EXPECT_EQ(bytes("data.qax"), expected) << "the same bytes as a file made new";
}

TEST_F(RecordFiles, AJobWhoseFileIsGoneIsNotMovedToAnotherFile) {
    use("data.qax");
    // No open file has number 9. The lookup must fail with 116 and leave the number alone; falling
    // back on file 2 would put the job's records into a file that it didn't choose.
    rec_set_job_file(9);
    EXPECT_EQ(rec_get_current_file(), nullptr);
    EXPECT_EQ(err_number, 116);
    EXPECT_EQ(rec_job_file(), 9);
    err_clear();
    record_address a{0, 0, 0};
    uint8_t data[10] = {1};
    rec_write(10, false, &a, data);
    EXPECT_EQ(a.block, 0) << "the write is abandoned";
    // The abandoned write has not ended up in the data file that happens to be open.
    EXPECT_EQ(bytes("data.qax").size(), 0u);
}

TEST_F(RecordFiles, TemporaryFilesAreDeletedAtTheEndAndTheSwapFileOnlyAtTheLast) {
    use("data.qax");
    write_new(text_of(10));
    // The second argument marks the file as temporary, which is what condemns it at the
    // re-initialisation below.
    rec_use_file(1, true, path("scratch.tmp").c_str());
    write_new(text_of(10));
    // File 1 in the address sends the record to the swap file, although the job's current file is
    // the scratch file.
    record_address in_swap{0, 0, 1};
    uint8_t data[10] = {7};
    rec_write(10, false, &in_swap, data);
    std::string swap = dir + "/swapfile.qax";
    EXPECT_TRUE(std::filesystem::exists(swap));

    rec_open_swap_file(); // a re-initialisation
    EXPECT_TRUE(std::filesystem::exists(swap)) << "the swap file is kept";
    EXPECT_FALSE(std::filesystem::exists(path("scratch.tmp")));
    EXPECT_TRUE(std::filesystem::exists(path("data.qax")));
    EXPECT_EQ(rec_job_file(), 1);
    uint8_t back[10] = {};
    rec_read(10, false, &in_swap, back);
    EXPECT_EQ(back[0], 7) << "its old contents come back";
    EXPECT_EQ(use("data.qax"), 2) << "numbering starts again";

    // Unlike the re-initialisation, this final close removes the swap file as well.
    rec_close_all(false);
    EXPECT_FALSE(std::filesystem::exists(swap));
    rec_alloc_buffers(); // for the fixture's own close
}

// The swap-file name that another instance starting in the same directory takes.
std::string swap_name_of_another_instance() {
    // The child reports its choice through the pipe, since its copy of rec_swap_name is out of the
    // parent's reach. An empty result stands for a failed pipe or a child that wrote nothing, so
    // callers compare with "" first.
    int out[2];
    if (pipe(out) != 0) return "";
    pid_t child = fork();
    if (child == 0) {
        rec_prepare_swap_file();
        ssize_t n = write(out[1], rec_swap_name, std::strlen(rec_swap_name));
        // _exit ends the child at once, without exit handlers and without flushing output buffers
        // copied from the parent.
        _exit(n > 0 ? 0 : 1);
    }
    // With its own write end closed the parent's read returns even when the child dies without
    // writing; otherwise it would wait for ever.
    close(out[1]);
    char name[REC_NAME_SIZE] = {};
    ssize_t n = read(out[0], name, sizeof name - 1);
    close(out[0]);
    waitpid(child, nullptr, 0);
    return n > 0 ? std::string(name, static_cast<size_t>(n)) : "";
}

// Claims on the swap file are checked in three states: while it is open, after it was closed and
// reopened, and after the final close, when the name must be available again.
TEST_F(RecordFiles, ASwapFileHeldByAnotherInstanceIsLeftAloneAndAnotherNameTaken) {
    record_address a{0, 0, 1};
    uint8_t data[10] = {1, 2, 3};
    rec_write(10, false, &a, data);
    std::string mine = rec_swap_name;
    Bytes before = bytes("swapfile.qax");

    std::string other = swap_name_of_another_instance();
    EXPECT_NE(other, "");
    EXPECT_NE(other, mine);
    EXPECT_EQ(bytes("swapfile.qax"), before) << "the running instance's swap file is untouched";

    rec_open_swap_file(); // a re-initialisation closes and reopens the swap file
    EXPECT_NE(swap_name_of_another_instance(), mine) << "meanwhile the file stays taken";
    // Only block 1, which holds the record, is compared after the reopening.
    EXPECT_EQ(block(bytes("swapfile.qax"), 1), block(before, 1)) << "with its record";

    rec_close_all(false);
    EXPECT_FALSE(std::filesystem::exists(path("swapfile.qax")));
    rec_alloc_buffers();
    rec_prepare_swap_file();
    EXPECT_EQ(mine, rec_swap_name) << "at the end the file is deleted and its name free again";
}

// Instances that start at the same moment in one directory each take a swap file of their own:
// none cuts or takes the file another has just made.
TEST_F(RecordFiles, InstancesStartingTogetherTakeSwapFilesOfTheirOwn) {
    // This process gives up its own swap file first, so that the children compete for the names
    // among themselves.
    rec_close_all(false);
    rec_alloc_buffers();
    for (int round = 0; round < 5; round++) {
        constexpr int n = 6;
        // The pipe go is a starting gate: a child's read returns when the last write end is
        // closed, so each child closes its inherited copy before it waits. The pipe out collects
        // the names.
        int out[2], go[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t children[n];
        for (int i = 0; i < n; i++) {
            children[i] = fork();
            if (children[i] == 0) {
                char c;
                close(go[1]);
                if (read(go[0], &c, 1) < 0) _exit(1); // all start when the pipe closes
                rec_prepare_swap_file();
                char line[REC_NAME_SIZE + 1] = {};
                std::snprintf(line, sizeof line, "%s\n", rec_swap_name);
                ssize_t w = write(out[1], line, std::strlen(line));
                usleep(200000); // hold the claim while the others look
                _exit(w > 0 ? 0 : 1);
            }
        }
        close(go[0]);
        close(go[1]);
        // The loop below ends when no write end of out is left open, so the parent has to drop its
        // own. The end of input then also means that the children have exited.
        close(out[1]);
        std::string all;
        char buf[512];
        for (ssize_t k; (k = read(out[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(k));
        close(out[0]);
        for (pid_t c : children) waitpid(c, nullptr, 0);
        // Equal names fall together in the set, so a name taken twice gives fewer than six
        // entries, and so does a child that failed to report.
        std::set<std::string> names;
        std::istringstream lines(all);
        for (std::string line; std::getline(lines, line);) names.insert(line);
        EXPECT_EQ(names.size(), static_cast<size_t>(n)) << all;
    }
    // Gives this process a swap file name again after the rounds.
    rec_prepare_swap_file();
}

// Two processes share one data file in multi-user mode: every change locks byte 0, re-reads the
// header and writes it back, so neither takes a block that the other has taken.
TEST_F(RecordFiles, TwoInstancesInMultiUserModeShareAFile) {
    ini_flags |= INI_MULTIUSER;
    use("shared.qax");
    write_new(text_of(10)); // creates the file
    // Closing the file first means that each process opens it for itself, instead of sharing one
    // open file across the fork.
    rec_close_file(current());

    // The child takes block 2 while it holds the lock, and the result of the lambda tells whether
    // it got it.
    pid_t child = fork_lock_holder([] {
        Bytes mine = text_of(10, 9);
        record_address a{0, 0, 0};
        rec_write(10, false, &a, mine.data());
        return a.block == 2;
    });
    ASSERT_GT(child, 0);
    Bytes ours = text_of(10, 4);
    record_address a = write_new(ours); // waits until the child lets go
    EXPECT_STREQ(rec_stub_message, "File locked . . .");
    EXPECT_TRUE(lock_wait_ends(child));
    // The parent's header from before the fork still said that 2 was the next free block; without
    // the re-read both records would lie in block 2.
    EXPECT_EQ(a.block, 3) << "the header was re-read under the lock";
    Bytes f = bytes("shared.qax");
    EXPECT_EQ(int_at(f, 8), 4) << "and written back before the lock was let go";
    EXPECT_EQ(read_back(record_address{2, 0, 2}, 10), text_of(10, 9));
    EXPECT_EQ(read_back(a, 10), ours);
}

// The offsets read here are those of the header: 8 is next_free and 12 is the small root. The
// bytes are fetched from disk while the file is still open, so the checks see what a killed run
// would leave.
TEST_F(RecordFiles, WhenTheHeaderReachesTheDisk) {
    use("data.qax");
    write_new(text_of(10));
    EXPECT_EQ(int_at(bytes("data.qax"), 8), 2) << "single-user: a data file's header follows every change";
    record_address a = write_new(text_of(10));
    EXPECT_EQ(int_at(bytes("data.qax"), 8), 3);
    rec_delete(&a);
    EXPECT_EQ(int_at(bytes("data.qax"), 12), 2) << "a freed block is on the disk's free list at once";
    EXPECT_EQ(write_new(text_of(10)).block, 2);
    EXPECT_EQ(int_at(bytes("data.qax"), 12), 0) << "and taken off it at once";
    {
        // An unclosed file (a run killed, or ended inside a key read) reopens with all its blocks.
        Bytes f = bytes("data.qax");
        // next_free is 3, so blocks 0, 1 and 2 must be there in full.
        EXPECT_EQ(f.size(), 3u * 64) << "every block the header names is written";
    }

    ini_flags |= INI_MULTIUSER;
    // While the lock is held the two writes raise next_free in memory from 3 to 5, and the disk
    // still says 3. The release writes the header before others can get at the file, so they find
    // 5.
    extent* e = rec_hold_lock();
    ASSERT_NE(e, nullptr);
    write_new(text_of(10));
    write_new(text_of(10));
    EXPECT_EQ(int_at(bytes("data.qax"), 8), 3) << "multi-user: inner changes leave it to the holder";
    rec_release_lock(e);
    EXPECT_EQ(int_at(bytes("data.qax"), 8), 5) << "which writes it once when it lets go";
    write_new(text_of(10));
    EXPECT_EQ(int_at(bytes("data.qax"), 8), 6) << "a change on its own writes it at its end";
}

TEST_F(RecordFiles, SwapRecordsForTheJobSlots) {
    uint8_t data[100];
    for (int i = 0; i < 100; i++) data[i] = static_cast<uint8_t>(i);
    // The swap calls work with a bare block number in place of a record address, and 0 would mean
    // that nothing was written.
    int32_t b = rec_swap_write(data, 100);
    ASSERT_NE(b, 0);
    uint8_t back[100] = {};
    EXPECT_TRUE(rec_swap_read(b, back, 100));
    EXPECT_EQ(std::memcmp(back, data, 100), 0);
    rec_swap_delete(b);
    // 100 bytes need two small blocks. Getting the same number back shows that the delete freed
    // the chain with its first block on top of the list.
    EXPECT_EQ(rec_swap_write(data, 100), b) << "the freed blocks are taken again";
}

} // namespace
