// The display layer of quaxwin on the headless window system: windows made by hand, opened,
// drawn, scrolled and repainted, and their client cells read back.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_headless.h"
#include "window/display.h"
#include "window/win/display.h"
#include "window/win/message_wait.h"

namespace {

// Builds one window record by hand over character and attribute vectors the fixture owns, and
// checks the display layer by reading back what the headless GUI holds. start() brings the display
// up afresh from environment variables, open() points the global current window and job at the
// fixture's own members, and pump() drains the queued messages so that requested paints and focus
// changes have taken place before a test looks. Calls that draw directly can be read back at once
// through row_chars() and row_attrs(). Both use rows counted from 0 inside the window, while the
// drawing calls take screen positions.
struct WinDisplay : testing::Test {
    window_record w{};
    std::vector<uint8_t> chars, attrs;
    char title[81] = {};
    job_slot job{};

    void SetUp() override { start(); }
    void TearDown() override {
        // Both globals may point at members of this fixture, which is about to be destroyed, so
        // they are cleared to leave no dangling pointers for the next test.
        cur_window = nullptr;
        job_slot_current = nullptr;
        gui_close();
        unsetenv("QUAX_GUI_SCREEN");
    }

    // Can be called again within a test to change the screen size. The environment has to be set
    // before disp_init() at the end, and a null size removes the variable so that a size from an
    // earlier call does not linger.
    void start(const char* screen_size = nullptr) {
        gui_close();
        setenv("QUAX_DISPLAY", "headless", 1);
        unsetenv("QUAX_KEYS");
        unsetenv("QUAX_SCREEN");
        if (screen_size) setenv("QUAX_GUI_SCREEN", screen_size, 1);
        else unsetenv("QUAX_GUI_SCREEN");
        interpreter_state = startup_complete;
        quit_flag = 0;
        err_clear();
        ini_reset();
        ini_flags = INI_SCROLL;
        // Blank cells are expected to carry 0x1E throughout these tests; open() fills the
        // attribute buffer from this slot.
        ini_schemes[0].attributes[SLOT_NORMAL] = 0x1E;
        video = {};
        cur_window = nullptr;
        disp_init();
    }

    // A window with its text area at row, col, its buffers in slot 0, current and shown.
    gui_handle open(int16_t row, int16_t col, int16_t len, int16_t wid, const char* text_title) {
        // The old handle is overwritten here without closing its window, so a test that opens
        // several windows must destroy each one itself.
        w = window_record{};
        w.row = row, w.col = col, w.len = len, w.wid = wid;
        chars.assign(static_cast<size_t>(len * wid), ' ');
        attrs.assign(static_cast<size_t>(len * wid), disp_slot_attribute(0, SLOT_NORMAL));
        // Taken after both assign() calls, which may reallocate the vectors and would leave
        // earlier pointers dangling.
        w.chars = chars.data(), w.attrs = attrs.data();
        // The record keeps a pointer to the title, so the text is copied into an array that lives
        // as long as the record.
        std::snprintf(title, sizeof title, "%s", text_title);
        w.title = title;
        cur_window = &w;
        job.top.window = &w;
        job_slot_current = &job;
        disp_open_window();
        w.flags |= WIN_SHOWN;
        return static_cast<gui_handle>(w.hwnd);
    }

    void pump() {
        while (win_pump_message()) {
        }
    }
    std::string row_chars(int row) { return gui_headless_chars(static_cast<gui_handle>(w.hwnd), row); }
    std::string row_attrs(int row) { return gui_headless_attrs(static_cast<gui_handle>(w.hwnd), row); }
};

// A cell is 8 by 16 pixels, so 1280x800 gives 160 columns and 50 rows. 632x399 would give 79 and
// 24, and both are raised to the minimum; 1000x300 keeps its 125 columns while its 18 rows become
// 25.
TEST_F(WinDisplay, TheGridIsTheScreenInCellsButNeverBelow25By80) {
    const struct {
        const char* pixels;
        int16_t rows, cols;
    } cases[] = {{"640x400", 25, 80}, {"320x200", 25, 80}, {"632x399", 25, 80},
                 {"1280x800", 50, 160}, {"1000x300", 25, 125}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        start(c.pixels);
        EXPECT_EQ(video.display_kind, 'w');
        EXPECT_EQ(video.screen_rows, c.rows);
        EXPECT_EQ(video.screen_cols, c.cols);
        EXPECT_EQ(cell_width, 8);
        EXPECT_EQ(cell_height, 16);  // 14 of the font and the gap of 2
    }
}

TEST_F(WinDisplay, AWindowOpensAsATopLevelWindowOfItsCells) {
    const gui_handle h = open(3, 5, 4, 20, "Sales");
    ASSERT_NE(h, 0);
    EXPECT_EQ(gui_get_window_text(h), "Sales");
    // 20 columns of 8 pixels and 4 rows of 16. The position 32,32 in the dump lies one cell up and
    // left of the text area: (5 - 1) * 8 and (3 - 1) * 16.
    EXPECT_EQ(w.pixel_width, 160);
    EXPECT_EQ(w.pixel_height, 64);
    const std::string dump = gui_headless_dump();
    EXPECT_NE(dump.find("\"Sales\" 20x4 at 32,32 shown"), std::string::npos) << dump;
    EXPECT_STREQ(disp_box_chars(), "           ");
    cur_window = nullptr;
    disp_open_window();  // no current window: nothing
    EXPECT_EQ(gui_headless_dump(), dump);
}

// Index 7 is white, not grey; 8 is the grey. The attribute drawn is the one asked for, vertical
// frame lines included.
TEST_F(WinDisplay, CellsAreDrawnInTheirAttributesColours) {
    // The mask drops the top byte, so that just the red, green and blue parts are compared.
    EXPECT_EQ(disp_colour_rgb(7) & 0xFFFFFF, gui_rgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(disp_colour_rgb(8) & 0xFFFFFF, gui_rgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(disp_colour_rgb(1) & 0xFFFFFF, gui_rgb(0, 0, 0x88));
    EXPECT_EQ(disp_colour_rgb(23), disp_colour_rgb(7));
    open(3, 5, 4, 20, "Cells");
    const uint8_t cs[] = {'a', 0xB3, 'b', 'c', 0xBA, 0xBA, 'd', 'e'};
    const uint8_t as[] = {0x07, 0x07, 0x07, 0x08, 0x08, 0x08, 0x1F, 0x9E};
    // Screen row 4 and column 7 are row 1 and column 2 of a window whose text area starts at 3,5.
    disp_draw_cells(4, 7, 8, as, cs, &w);
    EXPECT_EQ(row_chars(1).substr(2, 8), std::string(reinterpret_cast<const char*>(cs), 8));
    EXPECT_EQ(row_attrs(1).substr(2, 8), std::string(reinterpret_cast<const char*>(as), 8));
    EXPECT_EQ(w.last_colour, 0x9E);  // a bright background, not a blinking one
    disp_fill_cells(6, 5, 'x', 600, 0x4F, &w);  // more than a row: cut to the window
    EXPECT_EQ(row_chars(3), std::string(20, 'x'));
    // No window is passed, so the text goes to the current one; the result is the number of
    // characters written.
    EXPECT_EQ(disp_write_string(5, 10, 0x2A, "Quax"), 4);
    EXPECT_EQ(row_chars(2).substr(5, 4), "Quax");
    EXPECT_EQ(row_attrs(2)[5], 0x2A);
    // A null window does not fall back to the current one, although w is still current here.
    disp_fill_cells(6, 5, 'y', 3, 0x4F, nullptr);  // no window: nothing
    EXPECT_EQ(row_chars(3), std::string(20, 'x'));
}

TEST_F(WinDisplay, APaintRequestDrawsTheWindowFromItsBuffers) {
    const gui_handle h = open(2, 2, 3, 6, "Paint");
    // The buffers are filled behind the display's back: 18 cells in rows of 6, so row 2 starts at
    // 'M'. Index 7 is row 1, column 1.
    for (int i = 0; i < 18; i++) w.chars[i] = static_cast<uint8_t>('A' + i);
    w.attrs[7] = 0x4E;
    gui_invalidate_rect(h, nullptr, true);
    pump();
    EXPECT_EQ(row_chars(0), "ABCDEF");
    EXPECT_EQ(row_chars(2), "MNOPQR");
    EXPECT_EQ(row_attrs(1)[1], 0x4E);
    EXPECT_EQ(row_attrs(1)[2], 0x1E);
}

// Scrolling moves the window's pixels and its buffers; the uncovered rows show the class
// background until the buffers are drawn again.
TEST_F(WinDisplay, ScrollingMovesTheCellsAndTheBuffers) {
    // A positive count moves the rows up and a negative one down. A count of 0 blanks the whole
    // window, as does one that reaches or exceeds its 4 rows.
    const struct {
        int16_t n;
        const char* rows;  // first letters of the rows on the screen afterwards ('.' uncovered)
        const char* kept;  // and in the buffers ('.' blank)
    } cases[] = {{1, "BCD.", "BCD."}, {2, "CD..", "CD.."}, {4, "....", "...."},
                 {7, "....", "...."}, {0, "....", "...."}, {-1, ".ABC", ".ABC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const gui_handle h = open(2, 2, 4, 5, "Scroll");
        for (int r = 0; r < 4; r++) std::memset(w.chars + r * 5, 'A' + r, 5);
        gui_invalidate_rect(h, nullptr, true);
        pump();
        w.currow = 3;
        win_scroll(c.n);
        for (int r = 0; r < 4; r++) {
            EXPECT_EQ(row_chars(r)[0], c.rows[r] == '.' ? ' ' : c.rows[r]) << r;
            if (c.rows[r] == '.') {
                // The screen shows 0x70 in an uncovered row while the buffer already holds a blank
                // in 0x1E; the two agree again after the next redraw.
                EXPECT_EQ(row_attrs(r)[0], 0x70) << r;
            }
            // The buffers are checked in the last column and the screen in the first, so a move
            // that misses one end of the buffer rows shows up.
            EXPECT_EQ(w.chars[r * 5 + 4], c.kept[r] == '.' ? ' ' : c.kept[r]) << r;
            EXPECT_EQ(w.attrs[r * 5 + 4], 0x1E) << r;
        }
        EXPECT_EQ(paint_suppressed, 0);
        gui_destroy_window(h);
    }
}

TEST_F(WinDisplay, TheCaretTakesTheShapeAndFollowsTheCursor) {
    const gui_handle h = open(3, 5, 4, 20, "Caret");
    gui_set_focus(h);
    // The caret comes into being while the focus message is handled, so the queue must be drained
    // before the shape is set.
    pump();
    ASSERT_TRUE(state_has(caret_created));
    EXPECT_STREQ(disp_set_cursor_shape("Block"), "o");
    EXPECT_EQ(caret_height, 14);
    // Screen position 5,8 less the window's origin 3,5 gives the caret position 2,3 in the dump.
    EXPECT_TRUE(disp_set_cursor(5, 8));
    EXPECT_FALSE(disp_show_cursor(true));
    EXPECT_NE(gui_headless_dump().find("caret 2,3 shown"), std::string::npos) << gui_headless_dump();
    EXPECT_STREQ(disp_set_cursor_shape("line"), "b");
    EXPECT_EQ(caret_height, 2);
    EXPECT_TRUE(disp_show_cursor(false));
    EXPECT_NE(gui_headless_dump().find("caret 0,0 hidden"), std::string::npos) << gui_headless_dump();
    // Rows run from 0 to 24, so 25 is refused; -1 is accepted and stands for the last row or
    // column.
    EXPECT_FALSE(disp_set_cursor(25, 0));
    EXPECT_TRUE(disp_set_cursor(-1, -1));
    EXPECT_EQ(video.cursor_row, 24);
    EXPECT_EQ(video.cursor_col, 79);
    disp_focus_caret(false);
    EXPECT_FALSE(state_has(caret_created));
}

TEST_F(WinDisplay, TheMemoryLineIsRedrawnOnlyWhenTheFigureMovedMoreThan2K) {
    mem_set_start_figures(4000, 0);
    open(3, 5, 4, 30, "Memory");
    // Far from any real figure, so the first call is sure to draw.
    memory_line_last = static_cast<int16_t>(-10000);
    win_show_memory_status();
    // Right-aligned on the last text row: no record file, the far and the near figure.
    const std::string line = row_chars(3);
    // The 11 characters are a blank, the four digits of the far figure and "K    K". A figure with
    // fewer or more digits would not match this cut.
    const std::string figures = line.substr(line.size() - 11);
    EXPECT_EQ(figures, " " + std::to_string(mem_predict_far_left()) + "K    K") << line;
    disp_fill_cells(6, 5, '-', 30, 0x07, &w);
    memory_line_last = static_cast<int16_t>(memory_line_last + 2);  // within 2 K: left alone
    win_show_memory_status();
    EXPECT_EQ(row_chars(3), std::string(30, '-'));
    // A further 3 takes the stored figure past the 2 K limit, so the dashes are overwritten from
    // column 30 - 11 = 19.
    memory_line_last = static_cast<int16_t>(memory_line_last + 3);
    win_show_memory_status();
    EXPECT_EQ(row_chars(3).substr(19), figures);
    EXPECT_EQ(memory_line_guard, 0);
}

TEST_F(WinDisplay, ADelayEndsWhenTheProgramIsAskedToQuit) {
    const int32_t t0 = disp_read_clock();
    quit_flag = 1;
    // The result is false for a delay that runs its full time too, as the last line shows, so the
    // early end is proved by the clock.
    EXPECT_FALSE(disp_delay(300));
    EXPECT_LT(disp_read_clock() - t0, 299);
    quit_flag = 0;
    EXPECT_FALSE(disp_delay(1));
}

TEST_F(WinDisplay, TheBusyCursorIsSwitchedOnlyOnAChange) {
    busy_shown = 0;
    disp_busy(true);
    // Setting a cursor returns the one before it, so setting the expected cursor again reads it
    // without changing it.
    EXPECT_EQ(gui_set_cursor(GUI_CURSOR_WAIT), GUI_CURSOR_WAIT);
    disp_busy(false);
    EXPECT_EQ(gui_set_cursor(GUI_CURSOR_ARROW), GUI_CURSOR_ARROW);
    EXPECT_EQ(busy_shown, 0);
}

} // namespace
