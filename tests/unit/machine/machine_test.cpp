// The machine-level services of quaxdos on the headless PC: key codes of BIOS keystrokes, the
// break flag, the video run, the handle commit and the SHARE test.
#include "core/machine.h"
#include "platform/os/file.h"
#include "tests/unit/pc/pc_fixture.h"

#include <unistd.h>

TEST(Machine, KeystrokeWordsBecomeKeyCodes) {
    struct {
        uint16_t word;
        uint16_t code;
    } cases[] = {
        {0x1E61, 'a'},          // a character with its scan code
        {0x48E0, 600 + 0x48},   // a grey cursor key of an enhanced keyboard
        {0x00E0, 224},          // the character E0h typed on the keypad: no scan code
        {0x3B00, 600 + 0x3B},   // F1: no character
        {0x1C0D, 13},
        {0x0000, 600},          // Ctrl-Break's own key
    };
    for (auto& c : cases) EXPECT_EQ(kbd_key_of_word(c.word), c.code) << std::hex << c.word;
}

TEST(Machine, BiosReadsGiveKeyCodesAndPeekLeavesTheKey) {
    pc_test_start("up_arrow_key \"x\" up_arrow_key");
    while (!kbd_bios_peek_ext()) {
    }
    EXPECT_EQ(kbd_bios_peek(), 1);
    EXPECT_EQ(kbd_bios_read_ext(), 600 + 0x48); // E0h of the grey key: its scan code counts
    EXPECT_EQ(kbd_bios_read(), 'x');
    EXPECT_EQ(kbd_bios_read(), 600 + 0x48); // the plain read drops the E0h itself
    pc_stop();
}

TEST(Machine, OneBreakIsSeenOnce) {
    EXPECT_EQ(kbd_test_break(), 0);
    kbd_break_handler();
    EXPECT_EQ(kbd_test_break(), 1);
    EXPECT_EQ(kbd_test_break(), 0);
}

TEST(Machine, AVideoRunWritesCountCellsFromTheCursor) {
    pc_test_start();
    scr_write_run(0, 'Q', 0x1E, 2, 10, 3);
    const uint8_t* video = pc_video_memory(0xB800);
    const int cols = pc_video_cols();
    for (int c = 9; c <= 13; c++) {
        const uint8_t* cell = video + 2 * (2 * cols + c);
        const bool in_run = c >= 10 && c < 13;
        EXPECT_EQ(cell[0] == 'Q', in_run) << c;
        if (in_run) {
            EXPECT_EQ(cell[1], 0x1E);
        }
    }
    EXPECT_EQ(pc_video_get_cursor(0).row, 2);
    EXPECT_EQ(pc_video_get_cursor(0).col, 10);
    pc_stop();
}

TEST(Machine, CommitAndShare) {
    const std::string path = pc_test_file("commit");
    const int h = os_file_open(path.c_str(), OS_READWRITE | OS_CREATE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(util_commit_handle(h), 0);
    os_file_close(h);
    EXPECT_NE(util_commit_handle(h), 0); // a closed handle
    unlink(path.c_str());
    EXPECT_EQ(util_detect_share(), 255);
}
