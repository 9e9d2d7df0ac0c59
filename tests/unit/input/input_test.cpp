// The input line editor: fields of one row bound to a value, fields of several rows over a text,
// the edit line and the window's cells after loading, editing, storing and scrolling.
#include <gtest/gtest.h>
#include <string>
#include "tests/unit/input/fixture.h"
#include "core/job.h"
#include "core/memory.h"
#include "lang/element.h"
#include "lang/text.h"
#include "window/keyboard.h"
#include "window/wtext.h"

TEST_F(InputField, AOneRowFieldShowsItsValueAndStoresTheEditBack) {
    open(5, 30);
    run("Win:Ptr->Name = \"hello\"");
    field(2, 3, 1, 10, "Win:Ptr->Name");
    ASSERT_NE(in(), nullptr);
    EXPECT_EQ(in()->inprow, 1);
    EXPECT_EQ(in()->inpcol, 2);
    EXPECT_EQ(in()->inpwid, 10);
    EXPECT_EQ(in()->inplen, 1);
    EXPECT_EQ(edit_line(), "hello");
    EXPECT_EQ(row(1), "  hello                       ");
    cursor_at(5);
    inp_put_text("!");
    EXPECT_EQ(edit_line(), "hello!");
    EXPECT_EQ(row(1), "  hello!                      ");
    EXPECT_EQ(run("Win:Ptr->Name"), "hello") << "not stored before the line is left";
    inp_store_line();
    EXPECT_EQ(run("Win:Ptr->Name"), "hello!");
    EXPECT_EQ(run("Win:Ptr->Inprow"), "2");
    EXPECT_EQ(run("Win:Ptr->Inpwid"), "10");
}

// Typing, inserting and deleting in a field of one row of 6 columns, at the line's limits.
TEST_F(InputField, EditingAOneRowLine) {
    struct Case {
        const char* name;
        std::string start;
        int16_t at;           // the cursor's position in the line
        const char* typed;    // typed at the cursor, or null
        int16_t shift;        // else inp_shift_chars(shift)
        std::string line;     // the edit line afterwards
        int16_t view_col;
        const char* shown;    // the field's six cells
    } cases[] = {
        {"overwrite", "hello", 1, "E", 0, "hEllo", 0, "hEllo "},
        {"type past the end", "ab", 4, "x", 0, "ab  x", 0, "ab  x "},
        {"type past the right edge", "abcde", 5, "fgh", 0, "abcdefgh", 2, "cdefgh"},
        {"insert", "hello", 1, nullptr, 2, "h  ello", 0, "h  ell"},
        {"insert past the end", "ab", 4, nullptr, 1, "ab   ", 0, "ab    "},
        {"delete", "hello", 1, nullptr, -2, "hlo", 0, "hlo   "},
        {"delete past the end", "abc", 2, nullptr, -5, "ab", 0, "ab    "},
        {"delete after the end", "abc", 5, nullptr, -1, "abc", 0, "abc   "},
        {"insert at the longest line", std::string(508, 'a'), 508, nullptr, 5,
         std::string(508, 'a') + "   ", 503, "aaaaa "},
        {"insert that would push characters out", std::string(511, 'a'), 500, nullptr, 1,
         std::string(511, 'a'), 495, "aaaaaa"},
        {"type at the longest line", std::string(510, 'a'), 510, "xy", 0, std::string(510, 'a') + "x", 505,
         "aaaaax"},
    };
    for (const Case& c : cases) {
        open(3, 20);
        quax v{};
        quaxcpy(&v, stoq(c.start.c_str()));
        class_put_value(&v, "Name", win_current_structure());
        field(2, 3, 1, 6, "Win:Ptr->Name");
        ASSERT_NE(in(), nullptr) << c.name;
        ASSERT_EQ(edit_line(), c.start) << c.name;
        in()->view_col = static_cast<int16_t>(std::max(0, c.at - 5));
        cursor_at(c.at);
        if (c.typed) inp_put_text(c.typed);
        else {
            inp_shift_chars(c.shift);
            win_shift_chars(c.shift);
            inp_show_line();
        }
        EXPECT_EQ(edit_line(), c.line) << c.name;
        // Only a refused insertion leaves the line as it was, with error 333.
        EXPECT_EQ(err_number, c.shift > 0 && c.line == c.start ? 333 : 0) << c.name;
        err_clear();
        EXPECT_EQ(in()->view_col, c.view_col) << c.name;
        EXPECT_EQ(row(1).substr(2, 6), c.shown) << c.name;
        EXPECT_EQ(row(1).substr(8), std::string(12, ' ')) << c.name << ": nothing past the field";
        inp_store_line();
        std::string stored = c.line;
        stored.erase(stored.find_last_not_of(' ') + 1);
        EXPECT_EQ(run("Win:Ptr->Name"), stored.empty() ? "~" : stored) << c.name;
        win_delete();
    }
}

TEST_F(InputField, ALineLongerThanTheEditLineKeepsItsRest) {
    std::string value = std::string(300, 'a') + std::string(300, 'b');
    open(3, 20);
    quax v{};
    quaxcpy(&v, stoq(value.c_str()));
    class_put_value(&v, "Name", win_current_structure());
    field(1, 1, 1, 10, "Win:Ptr->Name");
    EXPECT_EQ(err_number, 333);
    err_clear();
    ASSERT_EQ(edit_line().size(), 511u);
    cursor_at(0);
    inp_put_text("X");
    inp_store_line();
    quax copy{};
    quaxcpy(&copy, class_get_value(win_current_structure(), "Name"));
    quax* r = val_resolve(&copy);
    const char* t = r ? val_get_text(r) : nullptr;
    EXPECT_EQ(t ? std::string(t) : "", "X" + value.substr(1));
}

namespace {
std::string padded(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }
}

// A field of three rows over a text of ten lines: going to rows outside the field scrolls its
// view, at once and line by line on a text screen, and lines past the text's end come as empty
// lines.
TEST_F(InputField, GoingToRowsOutsideAFieldScrollsItsView) {
    struct Step {
        int16_t target, view_row, currow;
        const char* rows[3];
    } steps[] = {
        {5, 3, 2, {"line3", "line4", "line5"}},
        {1, 3, 1, {"line3", "line4", "line5"}},
        {-2, 1, 0, {"line1", "line2", "line3"}},
        {-5, 0, 0, {"line0", "line1", "line2"}},
        {12, 10, 2, {"", "", ""}},
    };
    for (char kind : {'\0', 't'}) {
        open(3, 12, {"line0", "line1", "line2", "line3", "line4", "line5", "line6", "line7", "line8", "line9"});
        video.display_kind = static_cast<uint8_t>(kind);
        field(1, 1, 3, 12);
        ASSERT_NE(in(), nullptr);
        EXPECT_EQ(row(2), padded("line2", 12));
        for (const Step& s : steps) {
            win_goto_row(s.target, false);
            EXPECT_EQ(in()->view_row, s.view_row) << kind << " to " << s.target;
            EXPECT_EQ(w->currow, s.currow) << kind << " to " << s.target;
            for (int16_t r = 0; r < 3; r++) EXPECT_EQ(row(r), padded(s.rows[r], 12)) << kind << " to " << s.target;
        }
        EXPECT_EQ(lines().size(), 13u) << "the text grew to the rows shown";
        inp_end();
        quax* text = line_value(&job_slot_current->window_texts[w->number]);
        EXPECT_EQ(line_get(text_get_top(text))->line_count, 9) << "the empty lines go when input ends";
        video.display_kind = 0;
        win_delete();
    }
}

TEST_F(InputField, TypingPastTheRightEdgeWrapsTheLastWord) {
    open(3, 10, {"aaaa bbbb", "next"});
    field(1, 1, 3, 10);
    cursor_at(9);
    inp_put_text("cc");
    inp_refresh_pending();  // as the edit loop does before it reads the next key
    EXPECT_EQ(w->currow, 1);
    EXPECT_EQ(w->curcol, 6);
    EXPECT_EQ(row(0), "aaaa      ") << "the mark is hidden while magic is on";
    EXPECT_EQ(row(1), "bbbbcc    ");
    EXPECT_EQ(row(2), "next      ");
    inp_store_line();
    EXPECT_EQ(lines(), (std::vector<std::string>{"aaaa &", "bbbbcc", "next", ""}));
    w->magic = 0;
    inp_show_all();
    EXPECT_EQ(row(0), "aaaa &    ");
}

TEST_F(InputField, ContinuedAndDeletedLineEndsJoinTheNextLine) {
    open(3, 12, {"ab &", "cd", "abc", "def"});
    field(1, 1, 3, 12);
    EXPECT_EQ(lines(), (std::vector<std::string>{"ab cd", "abc", "def"})) << "a short continued line takes in the next";
    EXPECT_EQ(row(0), padded("ab cd", 12));
    win_goto_row(1, false);
    cursor_at(3);
    inp_shift_chars(-1);  // at the end of "abc"
    EXPECT_EQ(edit_line(), "abcdef");
    EXPECT_TRUE(w->flags & WIN_TEXT_CHANGED);
    inp_store_line();
    // The deleted line was the text's last: no empty line takes its place.
    EXPECT_EQ(lines(), (std::vector<std::string>{"ab cd", "abcdef"}));
    inp_refresh_pending();
    EXPECT_EQ(row(1), padded("abcdef", 12));
    EXPECT_EQ(row(2), padded("", 12));
}

TEST_F(InputField, InsertingAndDeletingLines) {
    open(4, 20, {"hello world", "end"});
    field(1, 1, 4, 20);
    cursor_at(5);
    inp_insert_lines(1);  // inside the line: its rest opens the new line
    EXPECT_EQ(edit_line(), "hello");
    win_goto_row(1, false);
    cursor_at(0);
    inp_insert_lines(2);  // at the line's start: empty lines before it
    EXPECT_EQ(lines(), (std::vector<std::string>{"hello", "", "", " world", "end", "", ""}))
        << "empty lines to the field's last row";
    inp_refresh_pending();
    EXPECT_EQ(row(3), padded(" world", 20));
    inp_insert_lines(-2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"hello", " world", "end", "", ""}));
    EXPECT_EQ(edit_line(), " world");
    ASSERT_EQ(in()->insert_count, 6);
    const int16_t pairs[6] = {0, -1, 1, -2, 1, 2};
    for (int i = 0; i < 6; i++) EXPECT_EQ(in()->inserts[i], pairs[i]) << i;
}

TEST_F(InputField, EndingInputTrimsTheTextAndReopeningKeepsTheView) {
    open(4, 20);
    run("Win:Ptr->Notes = \"x\"");
    field(1, 1, 4, 20, "Win:Ptr->Notes");
    EXPECT_EQ(lines().size(), 4u);
    inp_end();
    EXPECT_EQ(w->input, nullptr);
    EXPECT_EQ(run("Text:Len(Win:Ptr->Notes)"), "~") << "one line left: its number is 0";
    EXPECT_EQ(run("Text:Top(Win:Ptr->Notes)"), "x");
    field(1, 1, 4, 20, "Win:Ptr->Notes");
    cursor_at(0);
    inp_shift_chars(-1);
    inp_end();
    EXPECT_EQ(run("Win:Ptr->Notes"), "~") << "a text left empty leaves the value null";

    win_delete();
    open(3, 12, {"line0", "line1", "line2", "line3", "line4", "line5"});
    field(1, 1, 3, 12);
    win_goto_row(4, false);
    EXPECT_EQ(in()->view_row, 2);
    inp_end();
    EXPECT_EQ(w->input_rowoff, 2);
    w->currow = 0;
    field(1, 1, 3, 12);
    EXPECT_EQ(in()->view_row, 2);
    EXPECT_EQ(row(0), padded("line2", 12));
}

TEST_F(InputField, ReleasingAndResumingInput) {
    open(4, 20, {"one", "two"});
    field(2, 3, 2, 10);
    w->curcol = 4;
    EXPECT_EQ(line_builtin_rel(), nullptr);
    EXPECT_TRUE(w->flags & WIN_INPUT_RELEASED);
    EXPECT_EQ(in()->saved_row, 1);
    EXPECT_EQ(in()->saved_col, 4);
    win_put_text("zz");  // written into the cells, not into the edit line
    EXPECT_EQ(edit_line(), "one");
    EXPECT_EQ(line_builtin_rel(), val_true()) << "a released input is resumed";
    EXPECT_FALSE(w->flags & WIN_INPUT_RELEASED);
    EXPECT_EQ(w->currow, 1);
    EXPECT_EQ(w->curcol, 4);
}

TEST_F(InputField, TheHooksOfAFieldVetoAndFollowItsChanges) {
    open(3, 20);
    quax* s = win_current_structure();
    class_put_string("hi", "Name", s);
    class_put_string("Win:Ptr->Nothing", "Inpbefore", s);
    class_put_string("Win:Ptr->Stored = Win:Ptr->Stored + 1", "Inpafter", s);
    field(1, 1, 1, 10, "Win:Ptr->Name");
    cursor_at(0);
    inp_put_text("x");
    inp_shift_chars(2);
    EXPECT_EQ(edit_line(), "hi") << "a null answer of inpbefore vetoes the change";
    EXPECT_EQ(row(0).substr(0, 3), "hi ");
    class_put_string("1", "Inpbefore", s);
    inp_put_text("x");
    EXPECT_EQ(edit_line(), "xi");
    inp_store_line();
    EXPECT_EQ(run("Win:Ptr->Stored"), "1");
    EXPECT_EQ(run("Win:Ptr->Name"), "xi");
    EXPECT_FALSE(in()->flags & INP_CHANGED) << "the after hooks ran";
}

TEST_F(InputField, LineInpEditsUntilAKeyThatIsNoCharacter) {
    open(3, 20);
    run("Win:Ptr->Name = \"ab\"");
    for (const char* key : {"x_key", "alt_q_key", "space_bar", "y_key", "f1_key", "z_key"})
        kbd_push_key(name_to_key(key));
    EXPECT_EQ(line_builtin_inp(stoq("Win:Ptr->Name"), itoq(1), itoq(1), itoq(1), itoq(10)), val_true());
    EXPECT_EQ(run("Win:Ptr->Name"), "x y") << "an Alt letter is left alone";
    EXPECT_EQ(run("Kbd:Got()"), "f1_key");
    EXPECT_EQ(w->input, nullptr) << "the field made by Line:Inp ends with it";
    EXPECT_EQ(row(0).substr(0, 4), "x y ");
    EXPECT_EQ(kbd_pop_key(), 'z') << "the keys after the one that ended the edit wait";
    kbd_flush();
}

TEST_F(InputField, AWindowTextScrolledSidewaysIsShownThroughAField) {
    open(2, 20, {"0123456789abcdefghijklmnopqrstuvwxyz", "second"}, "o");
    win_goto_col(25);
    ASSERT_NE(in(), nullptr) << "made over the window's text";
    EXPECT_EQ(in()->view_col, w->coloff);
    EXPECT_EQ(in()->inplen, 2);
    EXPECT_EQ(row(0), std::string("0123456789abcdefghijklmnopqrstuvwxyz").substr(w->coloff, 20));
    win_delete();

    open(2, 20, {"one", "two", "three"});
    win_goto_row(4, false);  // scrolled down: the cells are what it shows
    EXPECT_EQ(in(), nullptr);
}

// The edit line never passes its longest line: a reservation above 512 is refused, a join that
// would pass it is not made, and a stored line longer than it keeps its rest when stored again.
TEST_F(InputField, TheLongestLineIsNeverPassed) {
    const std::string long_line = std::string(500, 'a');
    const std::string longer = std::string(520, 'c') + "end";
    input_record r{};
    EXPECT_TRUE(inp_reserve(100, &r));
    EXPECT_EQ(r.capacity, 110);
    EXPECT_FALSE(inp_reserve(513, &r));
    EXPECT_EQ(err_number, 333);
    EXPECT_EQ(r.capacity, 110) << "the buffer keeps its size";
    mem_far_free(r.buffer, "test");
    err_clear();

    // Without justification the lines are not wrapped at the field's edge.
    open(3, 20, {long_line.c_str(), std::string(50, 'b').c_str(), longer.c_str()}, "o");
    field(1, 1, 3, 20);
    ASSERT_NE(in(), nullptr);
    err_clear();  // the third line was too long for the edit line

    cursor_at(500);
    inp_shift_chars(-1);  // at the end of the first line: 550 characters would not fit
    EXPECT_EQ(edit_line(), long_line);
    EXPECT_EQ(lines().size(), 3u);

    win_goto_row(2, false);
    EXPECT_EQ(err_number, 333);
    err_clear();
    EXPECT_EQ(edit_line().size(), 511u);
    cursor_at(0);
    inp_shift_chars(-2);
    inp_put_text("X");
    win_goto_row(1, false);  // stores the line
    EXPECT_EQ(lines()[2], "X" + longer.substr(3)) << "the rest past the edit line is kept";
    win_goto_row(2, false);
    cursor_at(1);
    inp_put_text("Y");
    win_goto_row(1, false);
    EXPECT_EQ(lines()[2], "XY" + longer.substr(4)) << "and kept again";
}

TEST_F(InputField, CopyingATextOverTheFieldsTextUndoesTheRecordedLineShifts) {
    open(3, 20, {"one", "two"});
    field(1, 1, 3, 20);
    inp_insert_lines(1);
    inp_insert_lines(-1);
    ASSERT_EQ(in()->insert_count, 4);
    inp_replay_inserts(stoq("another value"));
    EXPECT_EQ(in()->insert_count, 4) << "not the window's text: kept";
    inp_replay_inserts(&job_slot_current->window_texts[w->number]);
    EXPECT_EQ(in()->insert_count, 0);
}
