// The PC text screen: windows made by hand, opened, drawn, scrolled and closed on the headless
// machine, and the screen read back from video memory.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/runstate.h"
#include "dos/screen.h"
#include "platform/os/clock.h"
#include "platform/pc/pc.h"
#include "window/display.h"
#include "window/keyboard.h"
#include "window/wtext.h"


namespace {

struct Screen : testing::Test {
    window_record w{};
    std::vector<uint8_t> chars, attrs;
    char title[81] = {};

    void TearDown() override { cur_window = nullptr; }

    // The machine afresh (rows: QUAX_ROWS), one scheme, the display started, and a screen full of
    // a pattern that a saved background must give back.
    void start(uint16_t flags, const char* rows = nullptr, const char* line_style = "double") {
        pc_stop();
        setenv("QUAX_DISPLAY", "headless", 1);
        unsetenv("QUAX_KEYS");
        unsetenv("QUAX_SCREEN");
        if (rows) setenv("QUAX_ROWS", rows, 1);
        else unsetenv("QUAX_ROWS");
        pc_start();
        interpreter_state = startup_complete;
        err_clear();
        ini_reset();
        ini_flags = flags;
        ini_explode = 0;
        window_type& t = ini_schemes[0];
        std::strcpy(t.line_style, line_style);
        t.attributes[SLOT_NORMAL] = 0x1E;
        t.attributes[SLOT_BORDER] = 0x1F;
        t.attributes[SLOT_TITLE] = 0x4F;
        t.attributes[SLOT_SHADOW] = 0x08;
        video = {};
        screen_frozen = 0;
        disp_init();
        uint8_t* p = pc_video_memory(0xB800);
        for (int r = 0; r < video.screen_rows; r++)
            for (int c = 0; c < video.screen_cols; c++, p += 2)
                p[0] = static_cast<uint8_t>('a' + (r + c) % 26), p[1] = static_cast<uint8_t>(0x02 + r % 5);
    }

    // A window with its text area at row, col (0-based), its buffers in slot 0.
    void make(int16_t row, int16_t col, int16_t len, int16_t wid, const char* text_title = "") {
        w = window_record{};
        w.row = row, w.col = col, w.len = len, w.wid = wid;
        chars.assign(static_cast<size_t>(len * wid), ' ');
        attrs.assign(static_cast<size_t>(len * wid), disp_slot_attribute(0, SLOT_NORMAL));
        w.chars = chars.data(), w.attrs = attrs.data();
        std::snprintf(title, sizeof title, "%s", text_title);
        w.title = title;
        cur_window = &w;
    }

    static std::vector<uint8_t> screen() {
        const uint8_t* p = pc_video_memory(0xB800);
        return {p, p + video.screen_rows * video.screen_cols * 2};
    }
    static uint8_t ch(int r, int c) { return pc_video_memory(0xB800)[(r * video.screen_cols + c) * 2]; }
    static uint8_t at(int r, int c) { return pc_video_memory(0xB800)[(r * video.screen_cols + c) * 2 + 1]; }
    static std::string text(int r, int c, int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += static_cast<char>(ch(r, c + i));
        return s;
    }
    void open() {
        disp_save_background();
        disp_open_window();
    }
};

TEST_F(Screen, StartFindsTheTextScreenAndHidesTheCursor) {
    start(INI_DEFAULT_FLAGS, "50");
    EXPECT_EQ(video.display_kind, 't');
    EXPECT_EQ(video.logical_mode, 3);
    EXPECT_EQ(video.startup_mode, 3);
    EXPECT_EQ(video.screen_rows, 50);
    EXPECT_EQ(video.screen_cols, 80);
    EXPECT_NE(video.video_buffer, nullptr);
    EXPECT_TRUE(pc_video_get_cursor(0).start & 0x20);
    start(INI_DEFAULT_FLAGS | INI_BIOS);
    EXPECT_EQ(video.video_buffer, nullptr);
    EXPECT_EQ(video.screen_rows, 25);
}

// The frame, the busy marker cell, the title and the shadow; closing gives the screen back
// exactly. Through the BIOS an attribute alone cannot be written, so there is no shadow.
TEST_F(Screen, AWindowOpensFramedAndClosesWithTheScreenBeneathRestored) {
    for (const uint16_t flags : {uint16_t(INI_SCROLL), uint16_t(INI_SCROLL | INI_BIOS)}) {
        SCOPED_TRACE(flags);
        start(flags);
        const auto before = screen();
        make(5, 10, 3, 12, "Hi");
        open();
        EXPECT_EQ(text(4, 9, 14), "\xC9\xFE\xCD\xCD\xCD Hi \xCD\xCD\xCD\xCD\xBB");
        EXPECT_EQ(at(4, 9), 0x1F);
        EXPECT_EQ(at(4, 14), 0x4F);  // the title and its blanks
        EXPECT_EQ(at(4, 17), 0x4F);
        EXPECT_EQ(at(4, 18), 0x1F);
        for (int r = 5; r < 8; r++) {
            EXPECT_EQ(ch(r, 9), 0xBA);
            EXPECT_EQ(ch(r, 22), 0xBA);
            EXPECT_EQ(text(r, 10, 12), std::string(12, ' '));
            EXPECT_EQ(at(r, 10), 0x1E);
        }
        EXPECT_EQ(text(8, 9, 14), "\xC8" + std::string(12, '\xCD') + "\xBC");
        // The shadow recolours two columns right of the frame and the row below it.
        const bool shadow = !(flags & INI_BIOS);
        for (int r = 5; r <= 8; r++) {
            EXPECT_EQ(at(r, 23) == 0x08, shadow) << r;
            EXPECT_EQ(ch(r, 23), before[(r * 80 + 23) * 2]);
        }
        EXPECT_EQ(at(9, 11) == 0x08 && at(9, 24) == 0x08, shadow);
        EXPECT_EQ(at(9, 10), before[(9 * 80 + 10) * 2 + 1]);
        EXPECT_EQ(at(9, 25), before[(9 * 80 + 25) * 2 + 1]);
        disp_restore_background();
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(w.background.block.image, nullptr);
    }
}

TEST_F(Screen, TheLineStyleChoosesTheFrameSet) {
    const struct {
        const char* style;
        const char* frame;
    } cases[] = {{"double", frame_double}, {"Single", frame_single}, {"thick", frame_thick},
                 {"blank", frame_blank},   {"none", frame_single}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        start(0, nullptr, c.style);
        make(2, 2, 2, 6);
        EXPECT_STREQ(disp_box_chars(), c.frame);
        open();
        EXPECT_EQ(ch(1, 1), static_cast<uint8_t>(c.frame[0]));
        EXPECT_EQ(ch(2, 8), static_cast<uint8_t>(c.frame[4]));
        EXPECT_EQ(ch(4, 8), static_cast<uint8_t>(c.frame[7]));
        disp_restore_background();
    }
}

TEST_F(Screen, ATitleIsCutAtAWordAndCentred) {
    const struct {
        int16_t wid;
        const char* title;
        const char* shown;  // the title as the window keeps it
        int first;          // its first column on the top line
    } cases[] = {
        {20, "Sales", "Sales", 10 + 7},
        {14, "Sales report 1991", "Sales", 10 + 4},     // 10 fit: cut before "report"
        {14, "Sales     more", "Sales", 10 + 4},       // trailing blanks dropped
        {10, "Quarterly", "", 0},                      // the first word does not fit
        {4, "A", "A", 0},                              // no room for any title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        start(0);
        make(5, 10, 2, c.wid, c.title);
        open();
        EXPECT_STREQ(w.title, c.shown);
        if (c.first) {
            const int n = static_cast<int>(std::strlen(c.shown));
            EXPECT_EQ(text(4, c.first - 1, n + 2), std::string(" ") + c.shown + " ");
        } else {
            EXPECT_EQ(text(4, 11, c.wid - 1), std::string(c.wid - 1, '\xCD'));
        }
        disp_restore_background();
    }
}

// Frames, shadows and saved rectangles that reach past the screen's edges lose only the cells
// beyond them: nothing is written outside the screen, and closing restores it exactly.
TEST_F(Screen, WindowsAtTheScreensEdgesStayInsideIt) {
    const struct {
        int16_t row, col, len, wid;
    } cases[] = {{0, 0, 3, 10}, {20, 70, 4, 9}, {22, 68, 2, 11}, {1, 1, 23, 78}};
    for (const uint16_t flags : {uint16_t(0), uint16_t(INI_BIOS)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << flags << " " << c.row << "," << c.col);
            start(flags);
            const auto before = screen();
            make(c.row, c.col, c.len, c.wid, "Edge");
            open();
            disp_restore_background();
            EXPECT_EQ(screen(), before);
        }
    }
}

TEST_F(Screen, ASavedRectangleOf32767BytesOrMoreIsSplit) {
    start(0, "204");
    saved_background whole{};
    disp_save_screen(&whole);  // 204 x 80: 32640 bytes, one buffer
    EXPECT_EQ(whole.next, nullptr);
    EXPECT_EQ(whole.block.size, 32640);
    const auto before = screen();
    saved_background big{};
    scr_save_background(0, 0, 210, 83, false, &big);  // 211 x 84 x 2 = 35448
    ASSERT_NE(big.next, nullptr);
    EXPECT_EQ(big.row_span, 105);
    EXPECT_EQ(big.next->top, 105);
    EXPECT_EQ(big.next->row_span, 105);
    disp_clear_screen();
    scr_restore_background(&big);
    EXPECT_EQ(big.next, nullptr);
    EXPECT_EQ(screen(), before);
    scr_restore_background(&whole);
    EXPECT_EQ(screen(), before);
}

TEST_F(Screen, FillAndDrawCellsAreClippedAndCharacterZeroOnlyRecolours) {
    start(0);
    make(0, 0, 1, 1);
    disp_fill_cells(3, 75, 'x', 10, 0x4E, &w);
    EXPECT_EQ(text(3, 75, 5), "xxxxx");
    EXPECT_EQ(ch(4, 0), 'e');  // nothing ran on into the next row
    const uint8_t before = ch(6, 2);
    disp_fill_cells(6, 2, 0, 1, 0x70, &w);
    EXPECT_EQ(ch(6, 2), before);
    EXPECT_EQ(at(6, 2), 0x70);
    const uint8_t cs[] = {'a', 'b', 'c', 'd'}, as[] = {1, 2, 3, 4};
    disp_draw_cells(7, -2, 4, as, cs, &w);
    EXPECT_EQ(text(7, 0, 2), "cd");
    EXPECT_EQ(at(7, 1), 4);
    disp_draw_cells(25, 0, 4, as, cs, &w);  // below the screen: nothing
    disp_fill_cells(-1, 0, 'x', 4, 0x07, &w);
    EXPECT_EQ(disp_write_string(9, 3, 0x5A, "Quax"), 4);
    EXPECT_EQ(text(9, 3, 4), "Quax");
    EXPECT_EQ(at(9, 6), 0x5A);
    EXPECT_EQ(disp_write_string(9, 3, 0x5A, nullptr), 0);
}

// Colour slots under a monochrome mode: normal, bright and inverse only; the shadow slot is
// taken as it stands; on a text screen nothing blinks.
TEST_F(Screen, SlotAttributesMapToMonochromeUnderMode7) {
    start(INI_MONO);
    EXPECT_EQ(video.logical_mode, 7);
    const struct {
        uint8_t attr, mono;
    } cases[] = {{0x7F, 0x07}, {0x07, 0x07}, {0x0F, 0x0E}, {0x70, 0x07}, {0x78, 0x0E},
                 {0x1E, 0x70}, {0x4F, 0x70}, {0x8F, 0x70}, {0x00, 0x07}};
    for (const auto& c : cases) {
        ini_schemes[0].attributes[SLOT_HIGH] = c.attr;
        EXPECT_EQ(disp_slot_attribute(0, SLOT_HIGH), c.mono) << int(c.attr);
    }
    ini_schemes[0].attributes[SLOT_SHADOW] = 0x8F;
    EXPECT_EQ(disp_slot_attribute(0, SLOT_SHADOW), 0x8F);
    start(0);
    ini_schemes[0].attributes[SLOT_HIGH] = 0x9E;
    EXPECT_EQ(disp_slot_attribute(0, SLOT_HIGH), 0x1E);
    EXPECT_EQ(disp_slot_attribute(200, SLOT_HIGH), 0x1E);  // an unknown type is the first
}

TEST_F(Screen, ModeSevenOnAColourScreenKeepsColourTextAndRestoreGivesTheStartBack) {
    start(INI_MONO);
    EXPECT_EQ(pc_video_get_mode().mode, 3);
    disp_restore_mode();
    EXPECT_EQ(video.logical_mode, 3);
    EXPECT_EQ(pc_video_get_mode().mode, 3);
    EXPECT_EQ(pc_video_get_cursor(0).start, 6);  // the start-up cursor is shown again
    video.startup_mode = 0;                      // a display never started: nothing
    pc_video_set_cursor_shape(0x20, 0);
    disp_restore_mode();
    EXPECT_EQ(pc_video_get_cursor(0).start, 0x20);
}

TEST_F(Screen, CursorShapeLettersAndTheScanLinesTheyShow) {
    start(0);
    make(3, 4, 5, 20);
    EXPECT_STREQ(disp_set_cursor_shape("o"), "o");  // a window without a shape starts off
    const struct {
        const char* text;
        const char* shape;
        uint8_t start, end;
    } cases[] = {{"Block", "b", 0, 7}, {"line", "l", 6, 7}, {"L", "l", 6, 7},
                 {"x", "o", 0x20, 0},  {"", "o", 0x20, 0},  {"b", "b", 0, 7}};
    const char* previous = "o";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(disp_set_cursor_shape(c.text), previous);
        EXPECT_STREQ(w.cursor_shape, c.shape);
        previous = c.shape;
        EXPECT_FALSE(disp_show_cursor(true));
        EXPECT_EQ(pc_video_get_cursor(0).start, c.start);
        EXPECT_EQ(pc_video_get_cursor(0).end, c.end);
        EXPECT_TRUE(disp_show_cursor(false));
        EXPECT_TRUE(pc_video_get_cursor(0).start & 0x20);
    }
    EXPECT_STREQ(disp_set_cursor_shape(nullptr), "b");
    cur_window = nullptr;
    EXPECT_STREQ(disp_set_cursor_shape("b"), "o");
    EXPECT_FALSE(disp_show_cursor(true));
}

TEST_F(Screen, TheCursorCountsNegativeCellsFromTheFarEdgesAndRefusesCellsOffTheScreen) {
    start(0);
    EXPECT_TRUE(disp_set_cursor(-1, -1));
    EXPECT_EQ(video.cursor_row, 24);
    EXPECT_EQ(video.cursor_col, 79);
    EXPECT_EQ(pc_video_get_cursor(0).row, 24);
    EXPECT_FALSE(disp_set_cursor(25, 0));
    EXPECT_FALSE(disp_set_cursor(0, -81));
    EXPECT_EQ(video.cursor_row, 24);
    make(3, 4, 5, 20);
    w.currow = 2, w.curcol = 7;
    int16_t col, row;
    EXPECT_FALSE(win_cursor_screen_pos(&col, &row));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 11);
    w.currow = 30;
    EXPECT_TRUE(win_cursor_screen_pos(&col, &row));
}

// Scrolling moves the rows of the buffers and, with the INI flag Scroll, of the screen; by the
// rectangle's rows or more, or by 0, it blanks them all.
TEST_F(Screen, ScrollingARegionMovesOrBlanksItsRows) {
    const struct {
        int16_t n;
        const char* rows;  // the first letters of the four rows afterwards ('.' blank)
        int16_t currow;
    } cases[] = {{1, "BCD.", 2}, {3, "D...", 0}, {4, "....", 0}, {9, "....", 0},
                 {0, "....", 0}, {-1, ".ABC", 3}, {-4, "....", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        start(INI_SCROLL);
        make(5, 10, 4, 6);
        open();
        for (int r = 0; r < 4; r++) {
            std::memset(w.chars + r * 6, 'A' + r, 6);
            std::memset(w.attrs + r * 6, 0x30 + r, 6);
            disp_draw_cells(static_cast<int16_t>(5 + r), 10, 6, w.attrs + r * 6, w.chars + r * 6, &w);
        }
        w.currow = 3;
        win_scroll(c.n);
        EXPECT_EQ(w.currow, c.currow);
        for (int r = 0; r < 4; r++) {
            const char want = c.rows[r] == '.' ? ' ' : c.rows[r];
            const uint8_t want_attr = c.rows[r] == '.' ? 0x1E : static_cast<uint8_t>(0x30 + c.rows[r] - 'A');
            EXPECT_EQ(w.chars[r * 6 + 5], want) << r;
            EXPECT_EQ(w.attrs[r * 6], want_attr) << r;
            EXPECT_EQ(ch(5 + r, 15), want) << r;  // the screen moved with them
            EXPECT_EQ(at(5 + r, 10), want_attr) << r;
        }
        EXPECT_EQ(ch(4, 11), 0xCD);  // the frame stays
        EXPECT_EQ(ch(9, 10), 0xCD);
    }
}

TEST_F(Screen, ARegionScrollTouchesOnlyItsRectangle) {
    start(INI_SCROLL);
    make(2, 2, 5, 8);
    for (int i = 0; i < 40; i++) w.chars[i] = static_cast<uint8_t>('a' + i % 26);
    win_scroll_region(1, 1, 2, 3, 3);  // rows 1-3, columns 2-4
    EXPECT_EQ(std::string(reinterpret_cast<char*>(w.chars), 40),
              std::string("abcdefgh") + "ijstunop" + "qrabcvwx" + "yz   def" + "ghijklmn");
    win_scroll_region(1, 3, 0, 50, 50);  // cut to the text area
    EXPECT_EQ(std::string(reinterpret_cast<char*>(w.chars) + 24, 16), "ghijklmn" + std::string(8, ' '));
}

TEST_F(Screen, ExplodeGrowsTheWindowInStepsOfTheDelay) {
    start(INI_SCROLL);
    ini_explode = 5;
    make(2, 10, 20, 60);
    const int32_t t0 = disp_read_clock();
    disp_save_background();
    // Eleven steps, each a wait of five hundredths as the delay counts it (one less than asked).
    EXPECT_EQ(disp_read_clock() - t0, 11 * 4);
    ini_explode = 0;
    const int32_t t1 = disp_read_clock();
    disp_restore_background();
    disp_save_background();
    EXPECT_EQ(disp_read_clock(), t1);
    EXPECT_EQ(text(5, 12, 3), "   ");  // the framed area is cleared
    disp_restore_background();
}

TEST_F(Screen, TheBusyMarkerCellShowsWhetherTheProgramIsBusy) {
    start(0);
    make(5, 10, 3, 12);
    open();
    EXPECT_EQ(ch(4, 10), 254);
    disp_busy(true);
    EXPECT_EQ(ch(4, 10), 1);
    EXPECT_EQ(at(4, 10), 0x1F);
    disp_busy(false);
    EXPECT_EQ(ch(4, 10), 254);
    disp_restore_background();
}

TEST_F(Screen, DelaysWaitOneHundredthLessThanAskedAndOnlyLongOnesEndByAKey) {
    start(0);
    pending_key = 'k'; // a key waits
    const struct {
        int32_t n;
        bool key;
        int32_t waited;
    } cases[] = {{1, false, 0}, {2, false, 1}, {50, false, 49}, {51, true, 0}, {0, true, 0}};
    for (const auto& c : cases) {
        const int32_t t0 = disp_read_clock();
        EXPECT_EQ(disp_delay(c.n), c.key) << c.n;
        EXPECT_EQ(disp_read_clock() - t0, c.waited) << c.n;
    }
    pending_key = 0;
    const int32_t t0 = disp_read_clock();
    EXPECT_FALSE(disp_delay(300));
    EXPECT_EQ(disp_read_clock() - t0, 299);
}

TEST_F(Screen, AFrozenScreenIsNeitherSavedNorPutBack) {
    start(0);
    const auto before = screen();
    saved_background image{};
    screen_frozen = 1;
    disp_save_screen(&image);
    EXPECT_EQ(image.block.image, nullptr);
    screen_frozen = 0;
    disp_save_screen(&image);
    disp_clear_screen();
    screen_frozen = 1;
    disp_activate_window(&image);
    EXPECT_NE(screen(), before);
    EXPECT_EQ(image.block.image, nullptr);  // released all the same
    screen_frozen = 0;
}

TEST_F(Screen, TheMemoryLineStandsOnTheBottomFrameRow) {
    start(0);
    make(5, 10, 3, 30, "Memory");
    open();
    w.flags |= WIN_SHOWN;
    job_slot job{};
    job.top.window = &w;
    job_slot_current = &job;
    memory_line_last = static_cast<int16_t>(-10000);
    win_show_memory_status();
    job_slot_current = nullptr;
    EXPECT_EQ(ch(8, 39), 'K');  // right-aligned inside the frame
    EXPECT_EQ(ch(8, 40), 0xBC);
    EXPECT_EQ(ch(7, 39), ' ');  // the text area is left alone
    disp_restore_background();
}

// The repaint of quaxdos: the window's cells from its buffers, clamped to the window.
TEST_F(Screen, RepaintingARegionDrawsTheBuffersInsideTheWindow) {
    start(0);
    make(3, 5, 3, 4);
    w.menu_rows = 1;
    for (int i = 0; i < 12; i++) w.chars[i] = static_cast<uint8_t>('A' + i);
    win_repaint_region(1, 1, 9, 9, &w);
    EXPECT_EQ(text(5, 6, 3), "FGH");
    EXPECT_EQ(text(6, 6, 3), "JKL");
    EXPECT_NE(ch(5, 5), 'E');
    EXPECT_NE(ch(7, 6), ' ');  // nothing below the window
}

} // namespace
