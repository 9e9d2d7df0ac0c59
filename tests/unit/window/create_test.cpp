// Where win_create puts a window and how big it makes it, on the 25 by 80 grid: defaults, counts
// from the bottom and right edges, the title's width, clamping to the screen, the window limit.
#include <string>
#include "lang/text.h"
#include "tests/unit/window/fixture.h"

namespace {

// The position passed in is 1-based, where 0 asks for the default and a negative number counts
// from the far edge.
struct geometry {
    const char* what;
    int16_t row, col, len, wid;
    const char* title;
    int16_t want_row, want_col, want_len, want_wid; // 0-based position of the text area
};

// The frame takes a row or column on each side, so a window on this screen has at most 25 - 2 = 23
// rows and 80 - 2 = 78 columns. Clamping keeps the far side of the frame visible: 5 rows start at
// 25 - 5 - 1 = 19 at the latest, and 20 columns at 80 - 20 - 1 = 59. A size of -5 gives 25 - 5 =
// 20 rows. The title has 30 characters and needs 4 more columns, hence 34.
const geometry cases[] = {
    {"defaults without a window: row 1, column 2", 0, 0, 4, 20, "", 0 + 1, 1, 4, 20},
    {"1-based position", 5, 10, 4, 20, "", 4, 9, 4, 20},
    {"no size: 8 rows, 30 columns", 3, 3, 0, 0, "", 2, 2, 8, 30},
    {"row -1 counts from the bottom, then is clamped", -1, 3, 5, 20, "", 19, 2, 5, 20},
    {"col -1 counts from the right edge", 3, -1, 4, 20, "", 2, 59, 4, 20},
    {"negative sizes count from the screen", 2, 2, -5, -10, "", 1, 1, 20, 70},
    {"too many rows: screen rows - 2", 2, 2, 40, 20, "", 1, 1, 23, 20},
    {"too many columns: screen columns - 2", 2, 2, 4, 100, "", 1, 1, 4, 78},
    {"a long title widens the window", 2, 2, 4, 10, "A title of thirty characters!!", 1, 1, 4, 34},
    {"a window at the bottom right is kept inside", 30, 90, 4, 20, "", 20, 59, 4, 20},
};

TEST_F(WindowTest, GeometryOfANewWindow) {
    for (const geometry& g : cases) {
        win_create(g.row, g.col, g.len, g.wid, 0, nullptr, g.title, nullptr, nullptr, nullptr);
        ASSERT_NE(cur_window, nullptr) << g.what;
        EXPECT_EQ(cur_window->row, g.want_row) << g.what;
        EXPECT_EQ(cur_window->col, g.want_col) << g.what;
        EXPECT_EQ(cur_window->len, g.want_len) << g.what;
        EXPECT_EQ(cur_window->wid, g.want_wid) << g.what;
        EXPECT_EQ(win_row, cur_window->row) << "the globals follow the new window";
        EXPECT_EQ(win_wid, cur_window->wid);
        // Each pass removes its window, because a window left over would move the default position
        // of the next one.
        EXPECT_TRUE(win_delete());
        EXPECT_EQ(cur_window, nullptr);
    }
}

// A text of n lines, each the given line.
quax* text_of_lines(int n, const char* line) {
    quax* top = nullptr;
    for (int i = 0; i < n; i++) {
        // The first call passes null and its result becomes the top, and later lines are added to
        // that top. With n = 0 the text stays null.
        quax* l = text_append_line(line, top);
        if (!top) top = l;
    }
    return top;
}

TEST_F(WindowTest, ATextSizesTheWindowItIsShownIn) {
    // A length or width of 0 is worked out from the text. At width 10 the 14 characters of "aaaa
    // bbbb cccc" wrap into "aaaa bbbb" and "cccc", so two such lines need 4 rows; with "o" they
    // stay at one row each. The 40 lines are cut to 25 - 2 = 23 rows, and the last text is 20
    // characters wide.
    struct sized {
        const char* what;
        int lines;
        const char* line;
        int16_t len, wid;
        const char* justification;
        int16_t want_len, want_wid;
    } cases[] = {
        {"one row per line", 3, "abc", 0, 20, nullptr, 3, 20},
        {"long lines wrap at the width", 2, "aaaa bbbb cccc", 0, 10, nullptr, 4, 10},
        {"no wrapping with justification off", 2, "aaaa bbbb cccc", 0, 10, "o", 2, 10},
        {"one line, justification off", 1, "aaaa bbbb cccc", 0, 10, "o", 1, 10},
        {"at most the screen, less the frame", 40, "x", 0, 20, nullptr, 23, 20},
        {"the widest line gives the width", 2, "a line of twenty-one", 4, 0, nullptr, 4, 20},
    };
    for (const sized& c : cases) {
        quax* text = text_of_lines(c.lines, c.line);
        win_create(2, 2, c.len, c.wid, 0, nullptr, "", nullptr, c.justification, text);
        ASSERT_NE(cur_window, nullptr) << c.what;
        EXPECT_EQ(cur_window->len, c.want_len) << c.what;
        EXPECT_EQ(cur_window->wid, c.want_wid) << c.what;
        win_delete();
    }
}

TEST_F(WindowTest, AVeryLongTitleStopsAtTheScreenEdge) {
    std::string title(90, 'T');
    win_create(2, 2, 4, 10, 0, nullptr, title.c_str(), nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, nullptr);
    // The title would ask for 90 + 4 = 94 columns, and the limit is 80 - 2 = 78.
    EXPECT_EQ(cur_window->wid, 78);
}

TEST_F(WindowTest, DefaultPositionIsBelowAndRightOfTheCurrentWindow) {
    // The text area starts at row 5, column 10 counted from 0, so the next default window goes to
    // row 7, column 18.
    win_create(6, 11, 4, 20, 0, nullptr, "", nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, nullptr);
    window_record* first = cur_window;
    win_create(0, 0, 4, 20, 0, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(cur_window->row, first->row + 2);
    EXPECT_EQ(cur_window->col, first->col + 8);
    EXPECT_EQ(cur_window->older.window, first);
    EXPECT_EQ(cur_window->number, 1);

    // Near the bottom right, the default falls back to the top left.
    win_create(21, 70, 2, 8, 0, nullptr, "", nullptr, nullptr, nullptr);
    win_create(0, 0, 4, 20, 0, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(cur_window->row, 1);
    EXPECT_EQ(cur_window->col, 1);
    EXPECT_EQ(job_slot_current->window_counter, 4);
    EXPECT_GE(job_slot_current->array_capacity, 4);
}

TEST_F(WindowTest, JustificationAndTypeDefaults) {
    // Only the first letter counts, in either case, so "Right" is stored as 'r'. A null type
    // becomes "text".
    win_create(2, 2, 4, 20, 0, nullptr, "", nullptr, "Right", nullptr);
    EXPECT_EQ(cur_window->flrco, 'r');
    EXPECT_STREQ(cur_window->type_name, "text");
    win_create(2, 2, 4, 20, 0, nullptr, "", "menubox", "x", nullptr);
    EXPECT_EQ(cur_window->flrco, 'l') << "an unknown letter gives left";
    EXPECT_STREQ(cur_window->type_name, "menubox");
}

TEST_F(WindowTest, LevelsAndClosingALevel) {
    // The depth is set by hand so that level 3 can only come from it.
    run_depth = 3;
    win_create(2, 2, 4, 20, 0, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(cur_window->level, 3) << "0 is the current depth";
    win_create(2, 2, 4, 20, -1, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(cur_window->level, 0) << "-1 is level 0";
    win_create(2, 2, 4, 20, 5, nullptr, "", nullptr, nullptr, nullptr);
    // Closing starts at the newest window and goes on only while the level matches, so just the
    // third window goes and two are left.
    win_close_level(5);
    ASSERT_NE(cur_window, nullptr);
    EXPECT_EQ(cur_window->level, 0) << "the top window of level 0 stops the closing";
    EXPECT_EQ(job_slot_current->window_counter, 2);
    // Puts the depth back to fit the single frame pushed by SetUp.
    run_depth = 1;
}

TEST_F(WindowTest, TheWindowLimitRefusesTheNextWindowOnly) {
    // One window first, so the member names it interns are counted before.
    win_create(2, 2, 1, 10, 0, nullptr, "", nullptr, nullptr, nullptr);
    win_delete();
    // Counted after one window was made and deleted, so what the first window allocates for good
    // is already in the number.
    const int32_t buffers = mem_far_count;
    for (int i = 0; i < WIN_LIMIT; i++) win_create(2, 2, 1, 10, 0, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(job_slot_current->window_counter, WIN_LIMIT);
    window_record* top = cur_window;
    // Taken with the limit reached, so even a buffer allocated before the refusal and then
    // forgotten would show in the count.
    const int32_t before = mem_far_count;
    win_create(2, 2, 1, 10, 0, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(err_number, 801);
    EXPECT_EQ(cur_window, top) << "nothing was made";
    EXPECT_EQ(mem_far_count, before) << "and nothing was left allocated";
    err_clear();
    // One window less makes room again, so the next call must succeed without an error.
    EXPECT_TRUE(win_delete());
    win_create(2, 2, 1, 10, 0, nullptr, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(err_number, 0);
    EXPECT_EQ(job_slot_current->window_counter, WIN_LIMIT);
    // win_delete gives false when no window is left, which ends the loop.
    while (win_delete()) {}
    EXPECT_EQ(job_slot_current->window_counter, 0);
    EXPECT_EQ(mem_far_count, buffers) << "the window arrays stay; every window and structure went";
}

} // namespace

namespace {

TEST_F(WindowTest, ClosingTheDebuggersLastWindowBringsTheProgramsWindowsForward) {
    win_create(2, 2, 4, 20, 0, nullptr, "Program", nullptr, nullptr, nullptr);
    window_record* program = cur_window;
    // Windows belong to the selected job, so the second one is made in job 1 and does not join the
    // program's.
    job_select(1);
    win_create(2, 2, 4, 20, 0, nullptr, "Debugger", nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, program) << "each job has its own windows";
    EXPECT_TRUE(win_delete());
    EXPECT_EQ(job_current, 1) << "the debugger's job is current again";
    EXPECT_EQ(active_job, 0) << "with the program's windows in front";
    EXPECT_EQ(job_table[1]->window_counter, 0);
    job_select(0);
    // job_select changes the job, and win_select then makes that job's newest window the current
    // one.
    win_select();
    EXPECT_EQ(cur_window, program);
}

} // namespace
