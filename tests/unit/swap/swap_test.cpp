// Windows written out to the swap file and read back: every byte of the record and of its buffers
// comes back, the records the swap file holds meanwhile, one-step mode, and windows that stay in
// memory because their image would not fit. The windows are real ones on the headless PC screen.
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/recformat.h"
#include "platform/pc/pc.h"
#include "window/block.h"
#include "window/display.h"
#include "window/input.h"
#include "window/swap.h"
#include "window/window.h"
#include "tests/unit/window/fixture.h"

namespace {

// The window tests' job on the headless PC screen, with a swap file of its own.
struct SwapTest : WindowTest {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array, and each
    // fixture object starts with a fresh template.
    char dir[64] = "/tmp/quax_swap_XXXXXX";
    // ini_ram_drive points into this string, so it must live as long as the fixture and stay
    // unchanged while the swap file is in use.
    std::string drive;

    // The order matters: the environment is set before pc_start, ini_reset comes before the
    // settings made here, and the screen is started before disp_init and before the pattern is
    // written to its memory.
    void SetUp() override {
        WindowTest::SetUp();
        pc_stop();
        setenv("QUAX_DISPLAY", "headless", 1);
        unsetenv("QUAX_KEYS");
        unsetenv("QUAX_SCREEN");
        unsetenv("QUAX_ROWS");
        pc_start();
        ini_reset();
        ini_explode = 0;
        video = {};
        disp_init();
        // A pattern on the screen, which the saved backgrounds must give back.
        uint8_t* p = pc_video_memory(0xB800);
        // A cell is two bytes, the character and then its attribute. Their periods of 26 and 5
        // give a pair that repeats only after 130 cells, so a background put back at the wrong
        // place shows up.
        for (int i = 0; i < video.screen_rows * video.screen_cols; i++, p += 2)
            p[0] = static_cast<uint8_t>('a' + i % 26), p[1] = static_cast<uint8_t>(0x02 + i % 5);

        ASSERT_NE(mkdtemp(dir), nullptr);
        // The folder has to be known before the swap file is prepared and opened, because
        // ini_ram_drive tells where it goes.
        drive = std::string(dir) + "/";
        ini_ram_drive = drive.data();
        rec_alloc_buffers();
        rec_prepare_swap_file();
        rec_open_swap_file();
    }
    // rmdir removes only an empty folder, so it comes after the files are closed. The pointer is
    // cleared because the string behind it goes away with the fixture.
    void TearDown() override {
        WindowTest::TearDown();
        rec_close_all(false);
        ini_ram_drive = nullptr;
        rmdir(dir);
    }

    // Returns a copy, two bytes for each cell, so that later drawing doesn't change what a test
    // has kept.
    static std::vector<uint8_t> screen() {
        const uint8_t* p = pc_video_memory(0xB800);
        return {p, p + video.screen_rows * video.screen_cols * 2};
    }
};

// The live records of the swap file.
int swap_records() {
    // The walk starts before the first record of file 1, the swap file, and ends when the block
    // becomes 0. The first step is taken before anything is counted, so an empty file gives 0.
    record_address a{0, 0, 1};
    uint8_t first[REC_SMALL_DATA];
    int n = 0;
    for (rec_next_record(&a, first); a.block; rec_next_record(&a, first)) n++;
    return n;
}

// A window at row 2, column 2 with its cells filled with a pattern.
window_record* open_window(const char* title, int16_t len, int16_t wid) {
    // The new window becomes cur_window, and that is the only way to get at it here.
    win_create(2, 2, len, wid, 0, nullptr, title, nullptr, nullptr, nullptr);
    window_record* w = cur_window;
    if (!w) return nullptr;
    const int cells = len * wid;
    // The attributes run through all 256 byte values before they repeat, since 7 and 256 share no
    // factor, while the characters repeat after 26. A buffer that is shifted, cut short or swapped
    // with the other doesn't compare equal.
    for (int i = 0; i < cells; i++) {
        w->chars[i] = static_cast<uint8_t>('A' + i % 26);
        w->attrs[i] = static_cast<uint8_t>(i * 7);
    }
    // Values other than zero, so that a field lost on the way through the swap file is noticed.
    w->currow = 1, w->curcol = 3, w->colour_slot = 2;
    return w;
}

void give_message(window_record* w, const char* text) { w->message = mem_far_strdup("Win Message", text); }

// An input field with an edit line and an insertion list of the given capacity.
void give_input(window_record* w, int16_t insert_capacity) {
    auto* in = static_cast<input_record*>(mem_far_alloc(sizeof(input_record), "Window Input Structure", nullptr));
    // The record is later compared byte by byte, so fields not set here, and the gaps between
    // fields, need a known value.
    std::memset(in, 0, sizeof *in);
    in->capacity = 24;
    in->inprow = 1, in->inpcol = 2, in->inplen = 3, in->inpwid = 20, in->view_col = 4, in->flags = INP_EDITED;
    // One byte more than the capacity, for the ending zero. The snapshot reads capacity + 1 bytes,
    // so the two sizes have to stay in step, and the clearing gives the bytes after the text a
    // known value too.
    in->buffer = static_cast<char*>(mem_far_alloc(25, "Win Inp Buf", nullptr));
    std::memset(in->buffer, 0, 25);
    std::strcpy(in->buffer, "typed so far");
    in->insert_capacity = insert_capacity;
    // Only two entries are in use, but the whole list is filled and compared: a swap has to save
    // it up to its capacity.
    in->insert_count = 2;
    in->inserts = static_cast<int16_t*>(mem_far_alloc(static_cast<uint32_t>(insert_capacity) * 2, "Win Ins Buf", nullptr));
    for (int i = 0; i < insert_capacity; i++) in->inserts[i] = static_cast<int16_t>(i * 3 - 1);
    w->input = in;
}

void give_block(window_record* w) {
    auto* b = static_cast<block_record*>(mem_far_alloc(sizeof(block_record), "Window Block", nullptr));
    // Cleared for the same byte comparison. The marks then get columns 10 to 21, so two exchanged
    // marks would be seen.
    std::memset(b, 0, sizeof *b);
    for (int i = 0; i < 12; i++) b->marks[i].column = static_cast<int16_t>(i + 10);
    b->marks[BLK_BEGIN].line.kind = QK_INT;
    w->block = b;
}

// The length is explicit because the data contains zero bytes. A missing buffer reads as "(none)",
// which differs from an empty one.
std::string bytes(const void* p, size_t n) { return p ? std::string(static_cast<const char*>(p), n) : "(none)"; }

// Everything a window holds, pointers left out: what must come back after a swap.
struct snapshot {
    std::string record, title, message, chars, attrs, input, edit, inserts, block;
    // The generated comparison covers each member, so a string added to the snapshot is compared
    // without further work.
    bool operator==(const snapshot&) const = default;
};
// A window read back may lie at other addresses, so pointers are cleared in a copy and the
// contents behind them are kept as separate strings. The title and message are read as texts, the
// buffers by their full sizes.
snapshot take(const window_record* w) {
    window_record r = *w;
    const size_t cells = static_cast<size_t>(w->len * w->wid);
    snapshot s;
    s.title = w->title ? w->title : "(none)";
    s.message = w->message ? w->message : "(none)";
    s.chars = bytes(w->chars, cells);
    s.attrs = bytes(w->attrs, cells);
    if (const input_record* in = w->input) {
        input_record copy = *in;
        copy.buffer = nullptr, copy.inserts = nullptr;
        s.input = bytes(&copy, sizeof copy);
        s.edit = bytes(in->buffer, static_cast<size_t>(in->capacity) + 1);
        s.inserts = bytes(in->inserts, static_cast<size_t>(in->insert_capacity) * 2);
    }
    s.block = bytes(w->block, w->block ? sizeof(block_record) : 0);
    // The link to the older window and the place of the background change with swapping although
    // the window is the same, so they are left out. The other background fields are still
    // compared.
    r.older = {};
    r.title = r.message = nullptr;
    r.chars = r.attrs = nullptr;
    r.input = nullptr;
    r.block = nullptr;
    // The background is written out on its own and stays in the swap file after the window is
    // back, so its image and address differ by design.
    r.background.block.image = nullptr, r.background.block.address = {};
    s.record = bytes(&r, sizeof r);
    return s;
}

// Below 800 cells the characters and attributes travel inside the window's image, one record in
// all; from 800 on each gets a record of its own, which makes three. 17 x 47 is 799 and 20 x 40 is
// 800, the two sides of that limit.
TEST_F(SwapTest, AWindowComesBackByteForByte) {
    struct shape {
        const char* what;
        const char* title;
        const char* message;
        int16_t len, wid;
        bool input, block;
        int records;  // the window's records in the swap file while it is written out
    } shapes[] = {
        {"10 x 40, title and message: one record", "Files", "Pick one", 10, 40, false, false, 1},
        {"no title, no message", "", nullptr, 4, 20, false, false, 1},
        {"799 cells still go into the image", "Odd", nullptr, 17, 47, false, false, 1},
        {"800 cells: characters and attributes apart", "Wide", "m", 20, 40, false, false, 3},
        {"20 x 60: three records", "Big", "A message", 20, 60, false, false, 3},
        {"an input field with its buffers", "Edit", nullptr, 6, 30, true, false, 1},
        {"input field and block, 1200 cells", "Editor", "Ready", 20, 60, true, true, 3},
        {"a block alone", "Marked", nullptr, 5, 30, false, true, 1},
    };
    for (const shape& s : shapes) {
        // Counted before the window opens, so that the checks below look at differences and don't
        // need an empty swap file.
        const int records = swap_records();
        window_record* w = open_window(s.title, s.len, s.wid);
        ASSERT_NE(w, nullptr) << s.what;
        if (s.message) give_message(w, s.message);
        if (s.input) give_input(w, 8);
        if (s.block) give_block(w);
        const snapshot before = take(w);
        ASSERT_NE(w->background.block.image, nullptr) << "the screen under it is saved";
        // A second window makes the tested one older than the current one. The link used from here
        // on lies inside that second window, which therefore has to stay in memory.
        open_window("On top", 3, 10);
        window_link* link = &cur_window->older;

        const int32_t held = mem_far_count;
        EXPECT_TRUE(win_swap_out_chain(false, link)) << s.what;
        // A link holds either a pointer or a record address. Once written out the pointer is null,
        // and w must not be used any more.
        EXPECT_EQ(link->window, nullptr) << s.what;
        EXPECT_NE(link->address.block, 0) << s.what;
        EXPECT_EQ(link->address.file, 1) << s.what;
        EXPECT_EQ(swap_records() - records, s.records + 1) << s.what << " (and the background)";
        EXPECT_LT(mem_far_count, held) << s.what;

        // Reading back sets the pointer and clears the address. The window's records leave the
        // file, but the background's record stays until the window closes, hence one record more
        // and one memory block fewer than before.
        window_record* back = win_swap_in(link);
        ASSERT_NE(back, nullptr) << s.what;
        EXPECT_EQ(link->window, back) << s.what;
        EXPECT_EQ(link->address.block, 0) << s.what;
        EXPECT_TRUE(take(back) == before) << s.what;
        EXPECT_EQ(swap_records() - records, 1) << s.what << ": only the background is left";
        EXPECT_EQ(mem_far_count, held - 1) << s.what << ": every buffer back but the background's image";
        EXPECT_EQ(win_swap_in(link), back) << "a window in memory is the link's pointer";

        // Closes the window on top, then the tested one, whose background comes from the swap
        // file; after that the record count is back where it began.
        EXPECT_TRUE(win_delete());
        EXPECT_TRUE(win_delete());
        EXPECT_EQ(swap_records(), records) << s.what;
    }
    // A null link and a link with neither pointer nor address, as at the end of the chain, give no
    // window.
    EXPECT_EQ(win_swap_in(nullptr), nullptr);
    window_link empty{};
    EXPECT_EQ(win_swap_in(&empty), nullptr);
}

TEST_F(SwapTest, OneStepWritesOneThingAtATimeAndNeverTheCurrentWindow) {
    // Taken before any window opens, to compare with when all of them are closed again.
    const std::vector<uint8_t> bare = screen();
    const int records = swap_records();
    window_record* a = open_window("A", 5, 30);
    give_message(a, "first");
    const snapshot first = take(a);
    window_record* b = open_window("B", 20, 60);
    const snapshot second = take(b);
    window_record* c = open_window("C", 4, 20);
    const std::vector<uint8_t> shown = screen();
    job_slot* job = job_slot_current;
    ASSERT_EQ(job->top.window, c);

    // The oldest first: A's background, A, B's background, B, C's background; then nothing.
    struct step {
        const char* what;
        bool a_written, b_written, c_back_written;
    } steps[] = {
        {"A's background", false, false, false},
        {"A", true, false, false},
        {"B's background", true, false, false},
        {"B", true, true, false},
        {"C's background", true, true, true},
    };
    // Each call writes one thing and returns true. The flags tell what must be gone after the
    // step, so the table also fixes the order.
    for (const step& s : steps) {
        EXPECT_TRUE(win_swap_out_chain(true, &job->top)) << s.what;
        EXPECT_EQ(c->older.window == nullptr, s.b_written) << s.what;
        // Once B is written out its memory is given back, so its link may be read only before
        // that.
        if (!s.b_written) {
            EXPECT_EQ(b->older.window == nullptr, s.a_written) << s.what;
        }
        EXPECT_EQ(c->background.block.image == nullptr, s.c_back_written) << s.what;
    }
    EXPECT_FALSE(win_swap_out_chain(true, &job->top)) << "the current window stays";
    EXPECT_EQ(job->top.window, c);
    // Nothing may show on the screen while windows move to the swap file.
    EXPECT_EQ(screen(), shown) << "writing out draws nothing";

    window_record* b2 = win_swap_in(&c->older);
    ASSERT_NE(b2, nullptr);
    EXPECT_TRUE(take(b2) == second);
    // Reading B back brings its stored link along: A's address came through the swap file with B
    // and is then used to fetch A.
    EXPECT_NE(b2->older.address.block, 0) << "A is still written out";
    window_record* a2 = win_swap_in(&b2->older);
    ASSERT_NE(a2, nullptr);
    EXPECT_TRUE(take(a2) == first);

    // Written out once more, all of them, then closed: each brings the next one back, and every
    // background goes back on the screen.
    win_swap_out_chain(false, &job->top);
    EXPECT_EQ(job->top.window, nullptr) << "the full mode writes the current window too";
    // The full mode has written the current window as well, so c no longer points to a window.
    // win_restore_job brings it back and sets cur_window, and the title shows that it is the right
    // one.
    win_restore_job();
    ASSERT_NE(cur_window, nullptr);
    EXPECT_STREQ(cur_window->title, "C");
    // win_delete returns false when no window is left. The bare screen afterwards shows that the
    // backgrounds were put back in the right order.
    while (win_delete()) {}
    EXPECT_EQ(screen(), bare);
    EXPECT_EQ(swap_records(), records);
}

TEST_F(SwapTest, AWindowWhoseImageWouldNotFitStaysInMemory) {
    window_record* w = open_window("Long insertion list", 10, 40);
    // 2600 entries of two bytes are 5200 bytes for the insertion list alone.
    give_input(w, 2600);  // 5200 bytes with the cells
    const snapshot before = take(w);
    open_window("On top", 3, 10);
    window_link* link = &cur_window->older;
    // The result tells whether anything was written, not whether the window is out. The first call
    // still has the background to write, while the second finds nothing and returns false.
    EXPECT_TRUE(win_swap_out_chain(false, link)) << "its background is still written";
    EXPECT_EQ(link->window, w);
    EXPECT_EQ(link->address.block, 0);
    EXPECT_TRUE(take(w) == before);
    EXPECT_FALSE(win_swap_out_chain(false, link)) << "nothing more to write";
    while (win_delete()) {}
}

TEST_F(SwapTest, AScreenImageIsOneRecordOfTheSwapFile) {
    // Without an image there is nothing to write: the call returns false and leaves the address at
    // 0.
    swap_block none{};
    EXPECT_FALSE(win_swap_block_out(&none));
    EXPECT_EQ(none.address.block, 0);

    swap_block b{};
    b.size = 300;
    b.image = static_cast<uint8_t*>(mem_far_alloc(300, "Window Background", nullptr));
    // The values start again at 0 after 255, so the last 44 bytes repeat the first 44.
    for (int i = 0; i < 300; i++) b.image[i] = static_cast<uint8_t>(i);
    // Copied first, because writing out gives up the image and leaves its pointer null.
    const std::string want = bytes(b.image, 300);
    EXPECT_TRUE(win_swap_block_out(&b));
    EXPECT_EQ(b.image, nullptr);
    EXPECT_NE(b.address.block, 0);
    EXPECT_EQ(b.address.file, 1);
    EXPECT_FALSE(win_swap_block_out(&b)) << "written out, it holds no image";
    std::string got(300, '\0');
    // Read directly by block number, which shows that the record holds exactly the 300 bytes of
    // the image.
    ASSERT_TRUE(rec_swap_read(b.address.block, got.data(), 300));
    EXPECT_EQ(got, want);
    // No window owns this block, so its record has to be deleted here.
    rec_delete(&b.address);
}

}  // namespace
