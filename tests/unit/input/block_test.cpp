// Blocks in an edit window: marks set from the cursor, copying, moving and deleting blocks of one
// line and of several, reading and writing block files, hiding, and the marks following edits.
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "core/error.h"
#include "core/job.h"
#include "lang/text.h"
#include "tests/unit/input/fixture.h"
#include "window/block.h"
#include "window/wtext.h"

namespace {

struct Blocks : InputField {
    // A field over a window of 14 rows showing a text of "line 0" .. "line 11".
    void SetUp() override {
        // The base set-up comes first, then the text is opened, and the field is laid over that
        // window last.
        InputField::SetUp();
        open(14, 40, {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7",
                      "line 8", "line 9", "line 10", "line 11"});
        field(1, 1, 14, 40);
    }
    void at(int16_t line, int16_t col) {
        win_goto_row(line, false);
        cursor_at(col);
    }
    // A missing argument is passed on as a null pointer, which keeps it distinct from an empty
    // string.
    quax* block(const char* command, const char* argument = nullptr) {
        return win_builtin_block(stoq(command), argument ? stoq(argument) : nullptr);
    }
    // Marks are set from the cursor, so this leaves the cursor at the end mark. Tests that need it
    // elsewhere move it afterwards.
    void mark(int16_t bl, int16_t bc, int16_t el, int16_t ec) {
        at(bl, bc);
        block("mark", "b");
        at(el, ec);
        block("mark", "e");
    }
    const block_mark& begin() const { return w->block->marks[BLK_BEGIN]; }
    const block_mark& end() const { return w->block->marks[BLK_END]; }
    // Gives -1 for a mark that is not set; real lines count from 0. The line is copied first
    // because the mark is const and the calls take a pointer to a quax that is not.
    static int32_t line_of_mark(const block_mark& m) {
        quax copy = m.line;
        return q_is_null(&copy) ? -1 : text_line_number(&copy);
    }
    // The text as one string, lines ended by "|", without the empty lines the field shows past
    // its end.
    std::string text() const {
        // Empty lines at the end are dropped whether they belong to the field or to the text, so a
        // test cannot see a trailing empty line here.
        std::vector<std::string> all = lines();
        while (!all.empty() && all.back().empty()) all.pop_back();
        std::string s;
        for (const std::string& l : all) s += l + "|";
        return s;
    }
};

TEST_F(Blocks, CopyingABlockOfLinesToTheCursor) {
    mark(3, 0, 5, 0);
    at(10, 0);
    block("copy");
    EXPECT_EQ(text(), "line 0|line 1|line 2|line 3|line 4|line 5|line 6|line 7|line 8|line 9|"
                      "line 3|line 4|line 10|line 11|");
    EXPECT_EQ(w->currow, 10) << "the cursor stays where it was";
    EXPECT_EQ(edit_line(), "line 3");

    const std::string before = text();
    at(4, 0);
    block("copy");
    EXPECT_EQ(text(), before) << "a block is never copied into itself";
}

TEST_F(Blocks, CopyingNextToTheBlockCopiesItAsItStood) {
    // The cursor on the begin line before the block: its rest and the block's lines are read
    // before anything moves.
    mark(2, 5, 4, 2);
    at(2, 2);
    block("copy");
    EXPECT_EQ(text(), "line 0|line 1|li2|line 3|line 2|line 3|line 4|line 5|line 6|line 7|line 8|line 9|"
                      "line 10|line 11|");
    EXPECT_EQ(line_of_mark(begin()), 2 + 2) << "the block moved down with the rest of its line";
    // The begin was 3 characters past the cursor, and that rest now follows the 2 characters of
    // the block's last piece, so its column is 2 + 3 = 5.
    EXPECT_EQ(begin().column, 2 + 3);
    EXPECT_EQ(line_of_mark(end()), 4 + 2);
    EXPECT_EQ(end().column, 2);
}

TEST_F(Blocks, ACopyThatWouldMakeALineTooLongChangesNothing) {
    // Unwrapped lines (justification off) of 300 characters.
    const std::string x(300, 'x'), y(300, 'y');
    open(14, 40, {"line 0", "line 1", "line 2", x.c_str(), "line 4", "line 5", "line 6", y.c_str()}, "o");
    field(1, 1, 14, 40);
    mark(3, 0, 4, 0);  // line 3 whole
    const std::string before = text();
    // At the end of the 300 y's, the block's first line would be joined to them.
    at(7, 300);
    block("copy");
    EXPECT_EQ(err_number, 333) << "600 characters would be one line";
    EXPECT_EQ(text(), before);
    err_clear();
    at(7, 250);
    block("copy");
    EXPECT_EQ(err_number, 333) << "so would 250 and the block's 300";
    EXPECT_EQ(text(), before);
    err_clear();
    // In column 0 nothing stands before the block, and its line end keeps the x's apart from the
    // y's. Both lines stay at 300, so the same block is now accepted.
    at(7, 0);
    block("copy");
    EXPECT_EQ(err_number, 0);
    EXPECT_EQ(lines()[7], x);
    EXPECT_EQ(lines()[8], y);
}

TEST_F(Blocks, ABlockInsideOneLine) {
    mark(1, 0, 1, 4);
    at(6, 5);
    block("copy");
    EXPECT_EQ(lines()[6], "line line6");
    at(1, 2);
    block("copy");
    EXPECT_EQ(lines()[1], "line 1") << "the cursor lies inside the block";

    // Deleting it: the cursor after it moves left with the text.
    mark(6, 5, 6, 9);
    at(6, 10);
    block("delete");
    EXPECT_EQ(lines()[6], "line 6");
    EXPECT_EQ(w->curcol, 6);
    EXPECT_TRUE(q_is_null(&begin().line)) << "begin and end are cleared";
    EXPECT_TRUE(q_is_null(&end().line));
}

TEST_F(Blocks, DeletingABlockOfLinesJoinsWhatIsLeft) {
    mark(2, 4, 4, 2);
    at(8, 0);
    block("delete");
    // What stood before the begin, "line", meets what stood after the end, "ne 4". Two line ends
    // go with the block, so the cursor's row falls from 8 to 6.
    EXPECT_EQ(text(), "line 0|line 1|linene 4|line 5|line 6|line 7|line 8|line 9|line 10|line 11|");
    EXPECT_EQ(w->currow, 6) << "the cursor moves up with its line";
    EXPECT_EQ(edit_line(), "line 8");

    mark(1, 0, 3, 0);
    block("delete");
    EXPECT_EQ(text(), "line 0|line 5|line 6|line 7|line 8|line 9|line 10|line 11|") << "whole lines";
}

TEST_F(Blocks, MovingABlockTakesTheMarksAlong) {
    mark(1, 0, 3, 0);
    at(6, 0);
    block("move");
    EXPECT_EQ(text(), "line 0|line 3|line 4|line 5|line 1|line 2|line 6|line 7|line 8|line 9|line 10|line 11|");
    EXPECT_EQ(line_of_mark(begin()), 4);
    EXPECT_EQ(begin().column, 0);
    EXPECT_EQ(line_of_mark(end()), 6);
    EXPECT_EQ(edit_line(), "line 1") << "the cursor is on the block's first line";

    mark(0, 1, 0, 3);  // "in"
    at(9, 4);
    block("move");
    EXPECT_EQ(lines()[0], "le 0");
    EXPECT_EQ(lines()[9], "linein 9");
    EXPECT_EQ(line_of_mark(begin()), 9);
    EXPECT_EQ(begin().column, 4);
    // The two characters go in at column 4, so the end is 4 + 2.
    EXPECT_EQ(end().column, 6);
}

TEST_F(Blocks, MarksAndTheHiddenBlock) {
    mark(5, 0, 7, 0);
    at(3, 0);
    block("mark", "e");
    EXPECT_TRUE(q_is_null(&begin().line)) << "an end above the begin clears the begin";
    EXPECT_EQ(line_of_mark(end()), 3);

    mark(5, 0, 7, 0);
    EXPECT_TRUE(blk_line_in_block(&in()->line_value) == false);
    at(6, 0);
    EXPECT_TRUE(blk_line_in_block(&in()->line_value));
    block("hide");
    EXPECT_FALSE(blk_line_in_block(&in()->line_value)) << "a hidden block shows no lines";
    at(2, 0);
    block("mark", "b");
    EXPECT_TRUE(q_is_null(&end().line)) << "marking a begin while hidden starts a new block";
    // The new begin also switches hiding off, so the new block can be seen.
    EXPECT_FALSE(job_slot_current->block_hidden);

    at(9, 3);
    // Numbered marks are places to return to: goto gives back the marked line and moves the cursor
    // to its row and column.
    block("mark", "4");
    at(0, 0);
    quax* gone = block("goto", "4");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(text_line_number(gone), 9);
    EXPECT_EQ(w->currow, 9);
    EXPECT_EQ(w->curcol, 3);
    block("mark", "x");  // nothing
    // An unknown command returns null and raises error 254, whereas the unknown mark name before
    // it is simply ignored.
    EXPECT_EQ(block("jump"), nullptr);
    EXPECT_EQ(err_number, 254);
    err_clear();
}

TEST_F(Blocks, MarksFollowTheEditsOfTheText) {
    mark(4, 3, 6, 2);
    at(4, 1);
    inp_shift_chars(2);  // room made for typing before the begin column
    // Column 3 plus the 2 characters of room gives 5.
    EXPECT_EQ(begin().column, 5);
    at(6, 2);
    inp_shift_chars(1);  // at the end column: after the block
    EXPECT_EQ(end().column, 2);
    at(6, 0);
    // Taking out one character before the end mark moves it from column 2 to 1.
    inp_shift_chars(-1);
    EXPECT_EQ(end().column, 1);
    at(2, 0);
    inp_insert_lines(2);
    EXPECT_EQ(line_of_mark(begin()), 6);
    EXPECT_EQ(line_of_mark(end()), 8);
    at(6, 3);
    inp_insert_lines(1);  // the begin line split before the begin column
    EXPECT_EQ(line_of_mark(begin()), 7);
    // The split at column 3 carries the rest of the line down, so the begin column falls from 5 to
    // 5 - 3 = 2. The end lies on a later line and only moves down by one.
    EXPECT_EQ(begin().column, 2);
    EXPECT_EQ(line_of_mark(end()), 9);
}

TEST_F(Blocks, ReadingAFileInAtTheCursor) {
    const std::string dir = ::testing::TempDir();
    const std::string name = dir + "blk_in";
    // The file is named with .q, yet the command gets the name without it, so the command adds the
    // extension itself.
    std::ofstream(name + ".q") << "one\r\ntwo\tx\r\nthree\r\n";
    at(2, 2);
    block("read", name.c_str());
    // The first line joins "li" before the cursor. The file's last line is complete, so the rest
    // "ne 2" starts a line of its own. The tab is filled with blanks up to column 8.
    EXPECT_EQ(text(), "line 0|line 1|lione|two     x|three|ne 2|line 3|line 4|line 5|line 6|line 7|line 8|"
                      "line 9|line 10|line 11|");
    at(0, 0);
    block("read", name.c_str());
    EXPECT_EQ(lines()[0], "one");
    EXPECT_EQ(lines()[3], "line 0") << "read in the first column, the lines come before the cursor line";
    block("read", (dir + "no_such_block").c_str());
    EXPECT_EQ(err_number, 106);
    err_clear();
    std::remove((name + ".q").c_str());
}

TEST_F(Blocks, WritingABlockKeepsTheOldFileAsItsBackup) {
    const std::string dir = ::testing::TempDir();
    const std::string name = dir + "blk_out";
    std::ofstream(name + ".q") << "old and longer than the block that replaces it\r\n";
    mark(2, 2, 4, 3);
    block("write", name.c_str());
    // Binary mode shows the carriage returns and the Ctrl-Z as written.
    std::ifstream q(name + ".q", std::ios::binary), bak(name + ".bak", std::ios::binary);
    std::stringstream got, kept;
    got << q.rdbuf();
    kept << bak.rdbuf();
    // The last piece, "lin", gets no line end of its own before the Ctrl-Z. Comparing the whole
    // file also proves that no tail of the longer old text remains.
    EXPECT_EQ(got.str(), "ne 2\r\nline 3\r\nlin\x1a\r\n");
    EXPECT_EQ(kept.str(), "old and longer than the block that replaces it\r\n");
    std::remove((name + ".q").c_str());
    std::remove((name + ".bak").c_str());
}

}  // namespace
