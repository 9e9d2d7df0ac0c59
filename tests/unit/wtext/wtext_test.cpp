// The text engine on a window made by hand: what lands in the cell buffers when text is written,
// wrapped, justified and shifted, and where the cursor and the view go when it leaves the window.
#include <gtest/gtest.h>
#include <string>
#include "core/job.h"
#include "core/runstate.h"
#include "lang/text.h"
#include "tests/unit/wtext/fixture.h"
#include "window/block.h"
#include "window/display.h"
#include "window/input.h"
#include "window/wtext.h"

namespace {

using Engine = WindowText;

// count characters of a screen row from column col, as the display drew them.
std::string screen(int16_t row, int16_t col, int16_t count) {
    std::string s;
    for (int16_t c = col; c < col + count; c++)
        s += static_cast<char>(video.video_buffer[(row * video.screen_cols + c) * 2]);
    return s;
}

TEST_F(Engine, AWordThatDoesNotFitMovesToTheNextRow) {
    open(3, 8, 'l');
    win_write_text("hello world");
    EXPECT_EQ(row(0), "hello   ");  // the blank stays on the first row
    EXPECT_EQ(row(1), "world   ");
    EXPECT_EQ(w->currow, 1);
    EXPECT_EQ(w->curcol, 5);
}

TEST_F(Engine, AWordWithoutABlankIsSplitAtTheEdge) {
    open(3, 8, 'l');
    win_write_text("abcdefghij");
    EXPECT_EQ(row(0), "abcdefgh");
    EXPECT_EQ(row(1), "ij      ");
    // A blank in column 0 or 1 does not count as a place to wrap.
    open(3, 8, 'l');
    win_write_text(" abcdefghi");
    EXPECT_EQ(row(0), " abcdefg");
    EXPECT_EQ(row(1), "hi      ");
}

TEST_F(Engine, JustificationOffCutsAtTheEdge) {
    open(3, 8, 'o');
    win_write_text("abcdefghij klm");
    EXPECT_EQ(row(0), "abcdefgh");
    EXPECT_EQ(row(1), "        ");
    EXPECT_EQ(w->currow, 0);
}

TEST_F(Engine, AWordLongerThanTheStackBufferWraps) {
    open(3, 100, 'l');
    std::string word(97, 'w');
    win_write_text(("ab " + word + "xyz").c_str());
    EXPECT_EQ(row(0), "ab" + std::string(98, ' '));
    EXPECT_EQ(row(1), word + "xyz");
}

TEST_F(Engine, LinesAreJustifiedAtTheirEnd) {
    struct Case {
        char how;
        int16_t wid;
        const char* text;
        const char* row;
    } cases[] = {
        {'r', 6, "ab", "    ab"},
        {'c', 6, "ab", "  ab  "},
        {'c', 7, "abc", "  abc  "},
        {'l', 6, "ab", "ab    "},
        {'o', 6, "ab", "ab    "},
        {'f', 12, "ab cd ef", "ab  cd  ef  "},
        {'f', 12, "abcdefgh", "abcdefgh    "},  // nowhere to widen
        {'f', 8, "ab c", "ab  c   "},
        {'f', 12, "a b", "a b         "},     // a blank in column 1 is never widened
        {'r', 6, "abcdef", "abcdef"},             // no trailing blanks
    };
    for (const Case& c : cases) {
        open(2, c.wid, c.how);
        win_put_cells(c.text);
        win_justify_line(true);
        EXPECT_EQ(row(0), c.row) << c.how << " \"" << c.text << "\"";
        EXPECT_TRUE(w->flags & WIN_LINE_DIRTY);
    }
}

TEST_F(Engine, FullJustificationWidensTheRowsItWraps) {
    open(3, 8, 'f');
    win_write_text("aa bb cc dd");
    EXPECT_EQ(row(0), "aa  bb  ");
    EXPECT_EQ(row(1), "cc dd   ");  // the last line of a paragraph stays ragged
}

TEST_F(Engine, ALineEndClearsTheRestOfTheRowAndDoesNotJustify) {
    open(3, 12, 'f');
    fill(0, "xxxxxxxxxxxx");
    win_write_text("ab cd\nef");
    EXPECT_EQ(row(0), "ab cd       ");
    EXPECT_EQ(row(1), "ef          ");
    EXPECT_EQ(w->currow, 1);
    EXPECT_EQ(w->curcol, 2);
    // Right and centred lines are placed at a line end too.
    open(2, 6, 'r');
    win_write_text("ab\n");
    EXPECT_EQ(row(0), "    ab");
    EXPECT_EQ(w->currow, 1);
}

TEST_F(Engine, TheWrittenTextIsLeftAsItWas) {
    open(3, 10, 'l');
    char text[] = "one\ntwo\n";
    win_write_text(text);
    EXPECT_STREQ(text, "one\ntwo\n");
    EXPECT_EQ(row(1), "two       ");
    EXPECT_EQ(w->currow, 2);
}

TEST_F(Engine, WritingBelowTheWindowNeverLeavesTheBuffers) {
    open(3, 6, 'l');
    for (int i = 0; i < 8; i++) win_write_text("line a little long\n");
    EXPECT_LE(w->currow, w->len);
    win_write_text("x");
    EXPECT_LT(w->currow, w->len);
}

TEST_F(Engine, CharactersShiftInTheCursorRow) {
    struct Case {
        int16_t n;
        const char* row;
    } cases[] = {
        {3, "01234   56"},
        {-3, "0123489   "},
        {7, "01234     "},
        {-7, "01234     "},
        {0, "0123456789"},
    };
    for (const Case& c : cases) {
        open(2, 10);
        fill(0, "0123456789");
        w->curcol = 5;
        win_shift_chars(c.n);
        EXPECT_EQ(row(0), c.row) << c.n;
    }
    // Nothing moves while the stop flag is set.
    open(2, 10);
    fill(0, "0123456789");
    w->curcol = 5;
    quax_return_tf = 1;
    win_shift_chars(3);
    quax_return_tf = 0;
    EXPECT_EQ(row(0), "0123456789");
}

TEST_F(Engine, ACellIsReadBackUnderTheCursor) {
    open(2, 10);
    win_put_cells("xy");
    w->attrs[1] = 0x1E;
    w->curcol = 1;
    EXPECT_EQ(win_read_cell('c'), 'y');
    EXPECT_EQ(win_read_cell('a'), 0x1E);
    w->curcol = 10;
    EXPECT_EQ(win_read_cell('c'), 0);
    cur_window = nullptr;
    EXPECT_EQ(win_read_cell('c'), 0);
}

TEST_F(Engine, GoingToARowOutsideTheWindowScrollsTheView) {
    for (char kind : {'\0', 't'}) {  // at once, and line by line on a text screen
        open(4, 10);
        video.display_kind = static_cast<uint8_t>(kind);
        win_goto_row(6, false);
        EXPECT_EQ(w->currow, 3) << kind;
        EXPECT_EQ(w->rowoff, 3) << kind;
        win_goto_row(-2, false);
        EXPECT_EQ(w->currow, 0) << kind;
        EXPECT_EQ(w->rowoff, 1) << kind;
        win_goto_row(-5, false);
        EXPECT_EQ(w->currow, 0) << kind;
        EXPECT_EQ(w->rowoff, 0) << kind;  // never below the text's first line
        win_goto_row(2, false);
        EXPECT_EQ(w->currow, 2) << kind;
        EXPECT_EQ(w->rowoff, 0) << kind;
    }
}

TEST_F(Engine, ScrollingMovesTheCellsOfTheRegion) {
    for (char kind : {'\0', 't'}) {
        open(3, 5);
        video.display_kind = static_cast<uint8_t>(kind);
        fill(0, "aaaaa");
        fill(1, "bbbbb");
        fill(2, "ccccc");
        win_goto_row(4, false);  // two rows below the window
        EXPECT_EQ(row(0), "ccccc") << kind;
        EXPECT_EQ(row(1), "     ") << kind;
        EXPECT_EQ(row(2), "     ") << kind;
        EXPECT_EQ(w->currow, 2) << kind;
        fill(0, "xxxxx");
        win_goto_row(-1, false);
        EXPECT_EQ(row(0), "     ") << kind;
        EXPECT_EQ(row(1), "xxxxx") << kind;
        EXPECT_EQ(w->rowoff, 1) << kind;
    }
    // Writing past the last row scrolls the text up by one row.
    open(2, 5);
    win_write_text("one\ntwo\nsix");
    EXPECT_EQ(row(0), "two  ");
    EXPECT_EQ(row(1), "six  ");
}

TEST_F(Engine, RowsAndTheMessageLineAreDrawnOnTheScreen) {
    disp_init();
    disp_clear_screen();
    ASSERT_EQ(video.display_kind, 't');
    ASSERT_NE(video.video_buffer, nullptr);
    open(4, 10);  // the text area at screen row 2, column 3
    win_put_cells("hello");
    EXPECT_EQ(screen(2, 3, 10), std::string(10, ' ')) << "drawn only on repaint";
    win_repaint_line();
    EXPECT_EQ(screen(2, 3, 10), "hello     ");
    EXPECT_FALSE(w->flags & WIN_LINE_DIRTY);
    // The message line covers the last text row; a text reading like the marker is a text.
    win_draw_message(1, "goat", w);
    EXPECT_EQ(screen(5, 3, 10), "goat      ");
    win_draw_message(0, win_continue_marker, w);
    EXPECT_EQ(screen(5, 3, 10), "goat     \x01");
    EXPECT_EQ(video.cursor_row, 5);
    EXPECT_EQ(video.cursor_col, 12);
    win_draw_message(0, "xy", w);  // without padding the rest stays
    EXPECT_EQ(screen(5, 3, 10), "xyat     \x01");
    fill(3, "last row");
    win_draw_message(1, nullptr, w);  // the covered row comes back from the buffers
    EXPECT_EQ(screen(5, 3, 10), "last row  ");
    // A region is clamped to the window.
    fill(0, "0123456789");
    fill(1, "abcdefghij");
    win_repaint_region(0, 8, 5, 5, w);
    EXPECT_EQ(screen(2, 3, 10), "hello   89");
    EXPECT_EQ(screen(3, 11, 2), "ij");
    video.display_kind = 0;
}

TEST_F(Engine, GoingToAColumnPastTheEdgeStopsAtIt) {
    open(2, 10, 'l');
    win_goto_col(15);
    EXPECT_EQ(w->curcol, 9);
    win_goto_col(-3);
    EXPECT_EQ(w->curcol, 0);
    EXPECT_EQ(w->coloff, 0);
    win_goto_col(4);
    EXPECT_EQ(w->curcol, 4);
}

TEST_F(Engine, AWindowWithATextScrollsSidewaysWithoutJustification) {
    open(2, 30, 'o');
    win_goto_col(35);
    EXPECT_EQ(w->curcol, 29) << "no text of its own: the cursor stops at the edge";
    quax texts[1] = {};
    quaxcpy(&texts[0], stoq("the window's text"));
    job_slot_current->window_texts = texts;
    job_slot_current->array_capacity = 1;
    win_goto_col(35);
    EXPECT_EQ(w->coloff, 15);  // ten columns of slack to the right
    EXPECT_EQ(w->curcol, 20);
    win_goto_col(-5);
    EXPECT_EQ(w->coloff, 0);   // back by at most what was scrolled
    EXPECT_EQ(w->curcol, 10);
    w->flrco = 'l';
    win_goto_col(35);
    EXPECT_EQ(w->curcol, 29);
    job_slot_current->window_texts = nullptr;
    job_slot_current->array_capacity = 0;
}

TEST_F(Engine, AnInputFieldBoundsWritingAndScrolling) {
    open(6, 20, 'l');
    input_record in{};
    in.flags = INP_BOUND;  // bound already: loading a line keeps the field where it is
    in.inprow = 1;
    in.inpcol = 2;
    in.inplen = 3;
    in.inpwid = 5;
    w->input = &in;
    w->currow = 1;
    w->curcol = 2;
    win_put_cells("abcdefgh");  // cut at the field's right edge, never wrapped
    EXPECT_EQ(row(1), "  abcde             ");
    EXPECT_EQ(w->currow, 1);
    // Rows above and below the field scroll its view, not the window's.
    win_goto_row(6, false);
    EXPECT_EQ(w->currow, 3);
    EXPECT_EQ(in.view_row, 3);
    EXPECT_EQ(w->rowoff, 0);
    win_goto_row(0, false);
    EXPECT_EQ(w->currow, 1);
    EXPECT_EQ(in.view_row, 2);
    win_goto_row(-10, false);
    EXPECT_EQ(in.view_row, 0);  // the field's view stops at the first line
    // A one-row field scrolls by exactly the overshoot.
    in.inplen = 1;
    EXPECT_EQ(win_scroll_to_col(9), 6);
    EXPECT_EQ(in.view_col, 3);
    EXPECT_EQ(win_scroll_to_col(0), 2);
    EXPECT_EQ(in.view_col, 1);
    // A released field is no bound.
    w->flags |= WIN_INPUT_RELEASED;
    EXPECT_EQ(win_scroll_to_col(15), 15);
    w->input = nullptr;
}

TEST_F(Engine, AMarkedBlockSwitchesTheColourSlot) {
    open(6, 20, 'l');
    quax* top = text_append_line("first", nullptr);
    quax* second = text_append_line("second", top);
    quax* third = text_append_line("third", top);
    input_record in{};
    in.inplen = 3;
    in.inpwid = 20;
    w->input = &in;
    block_record b{};
    quaxcpy(&b.marks[BLK_BEGIN].line, top);
    b.marks[BLK_BEGIN].column = 2;
    quaxcpy(&b.marks[BLK_END].line, third);
    b.marks[BLK_END].column = 3;
    w->block = &b;
    struct Case {
        quax* line;
        uint8_t slot_after;
    } cases[] = {{top, 3}, {second, 3}, {third, 0}};
    for (const Case& c : cases) {
        quaxcpy(&in.line_value, c.line);
        w->colour_slot = 0;
        w->curcol = 0;
        win_put_marked("abcdef");
        EXPECT_EQ(w->colour_slot, c.slot_after) << text_line_number(c.line);
        EXPECT_EQ(w->curcol, 6);
    }
    // Another slot than 0 and 3 is kept, and the block is not looked at.
    w->colour_slot = 4;
    win_put_marked("x");
    EXPECT_EQ(w->colour_slot, 4);
    w->block = nullptr;
    w->input = nullptr;
}

TEST_F(Engine, AHorizontalLineRunsToTheRightEdge) {
    open(3, 10, 'l');
    const char line = disp_box_chars()[9];
    win_draw_hline(2, 1, 0);
    EXPECT_EQ(row(1), std::string(9, line) + " ");
    EXPECT_EQ(w->colour_slot, 2);
    win_draw_hline(3, 4, 3);
    EXPECT_EQ(row(2), "   " + std::string(3, line) + "    ");
}

TEST_F(Engine, WithoutAWindowNothingIsWritten) {
    cur_window = nullptr;
    win_write_text("text");
    win_put_cells("text");
    win_new_line(true);
    win_goto_row(3, true);
    win_goto_col(3);
    win_shift_chars(2);
    win_repaint_line();
    win_draw_message(1, "message", nullptr);
    win_draw_hline(1, 1, 0);
    SUCCEED();
}

}  // namespace
