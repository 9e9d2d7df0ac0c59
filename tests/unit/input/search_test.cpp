// Search and replace in an edit window's text: the cursor goes to the match, forward and back,
// the count, case, the word filter, replacing every match, and what is not found.
#include "core/error.h"
#include "tests/unit/input/fixture.h"
#include "window/search.h"
#include "window/wtext.h"

namespace {

// The five lines fit in the field's eight rows. In lower case "beta" starts at 0:6, 1:11, 3:0, 3:8
// and 4:6, where 3:0 is the start of "betamax"; "Beta" at 1:0 matches only when case is ignored.
// The expected spots in the tests below are worked out from these.
struct Search : InputField {
    void SetUp() override {
        InputField::SetUp();
        open(8, 40, {"alpha beta", "Beta gamma beta", "delta", "betamax beta", "omega beta"});
        field(1, 1, 8, 40);
    }
    void at(int16_t line, int16_t col) {
        win_goto_row(line, false);
        cursor_at(col);
    }
    // Where the cursor is: line and column of the text.
    std::pair<int, int> cursor() const {
        // Undoes cursor_at and the row scrolling, so a spot is a place in the text whatever part
        // of it is in view.
        return {in()->view_row + w->currow - in()->inprow, w->curcol - in()->inpcol + in()->view_col};
    }
    void find(const char* s, const char* flags) { win_builtin_srch(stoq(s), stoq(flags)); }
};

using spot = std::pair<int, int>;

// Forward searches accept a match that starts at the cursor, backward ones only a match that
// starts before it. Thus "2b" from 4:6 passes 3:8 and ends at 3:0, and "3u" from 0:0 counts 0:6,
// 1:0 and 1:11.
TEST_F(Search, TheCursorGoesToTheMatch) {
    struct step {
        const char* what;
        spot from;
        const char* search;
        const char* flags;
        spot to;
    } steps[] = {
        {"at or after the cursor, in its case", {0, 0}, "beta", "", {0, 6}},
        {"a match at the cursor is found", {0, 6}, "beta", "", {0, 6}},
        {"on to the next lines", {0, 7}, "beta", "", {1, 11}},
        {"other case only with u", {0, 7}, "beta", "u", {1, 0}},
        {"the second match", {0, 0}, "beta", "2", {1, 11}},
        {"three on", {0, 0}, "beta", "3u", {1, 11}},
        {"back from the cursor", {1, 12}, "beta", "b", {1, 11}},
        {"back past the line's start to the line above", {1, 11}, "beta", "b", {0, 6}},
        {"back from the first column: the whole line first", {3, 0}, "beta", "b", {3, 8}},
        {"back to the match that ends a line above", {4, 0}, "beta", "bu", {4, 6}},
        {"back, the second", {4, 6}, "beta", "2b", {3, 0}},
        {"whole words with w", {3, 0}, "beta", "w", {3, 8}},
        {"g stops at the first", {0, 0}, "beta", "3g", {0, 6}},
    };
    for (const step& s : steps) {
        // The cursor is placed anew for each step, so no step depends on where the one before it
        // ended.
        at(static_cast<int16_t>(s.from.first), static_cast<int16_t>(s.from.second));
        find(s.search, s.flags);
        EXPECT_EQ(cursor(), s.to) << s.what;
        EXPECT_EQ(err_number, 0) << s.what;
    }
}

TEST_F(Search, WhatIsNotFoundLeavesTheCursor) {
    for (const char* s : {"zeta", ""}) {
        at(2, 1);
        find(s, "");
        EXPECT_EQ(cursor(), spot(2, 1)) << '"' << s << '"';
    }
    at(0, 0);
    // Only five matches exist in this case, so a count of 9 runs out and the cursor stays on the
    // fifth.
    find("beta", "9");
    EXPECT_EQ(cursor(), spot(4, 6)) << "the last match there is";
}

TEST_F(Search, ReplacingEveryMatchWithoutAsking) {
    at(2, 3);
    win_builtin_repl(stoq("beta"), stoq("beta beta"), stoq("gnu"));
    EXPECT_EQ(lines()[0], "alpha beta beta");
    EXPECT_EQ(lines()[1], "beta beta gamma beta beta") << "a replacement holding the match is not searched again";
    EXPECT_EQ(lines()[3], "beta betamax beta beta");
    EXPECT_EQ(lines()[4], "omega beta beta");

    at(0, 0);
    // The last "beta" of a line has no space after it and therefore stays: "beta beta gamma beta
    // beta" loses three matches and becomes "gamma beta".
    win_builtin_repl(stoq("beta "), stoq(""), stoq("gn"));
    EXPECT_EQ(lines()[0], "alpha beta");
    EXPECT_EQ(lines()[1], "gamma beta") << "an empty replacement deletes, and what closes up is searched";

    at(1, 0);
    // Without g the replacement starts at the cursor, here right on "gamma".
    win_builtin_repl(stoq("gamma"), stoq("G"), stoq("n"));
    EXPECT_EQ(lines()[1], "G beta") << "one from the cursor on";
    win_builtin_repl(stoq(""), stoq("x"), stoq("gn"));
    EXPECT_EQ(lines()[1], "G beta") << "an empty search string replaces nothing";
}

// The first argument is the column to search back from, and 0 means the whole line, which is what
// the step from 3:0 above relies on. In the eleven characters of "foo bar foo" the last match
// starts at 8; from column 7 only the one at 0 is left. A null or empty line gives null.
TEST_F(Search, FindingBackInOneLine) {
    EXPECT_EQ(srch_find_back(0, nullptr, "a"), nullptr);
    EXPECT_EQ(srch_find_back(0, "", "a"), nullptr);
    const char* t = "foo bar foo";
    EXPECT_EQ(srch_find_back(0, t, "foo"), t + 8) << "from the end, a match that ends the line";
    EXPECT_EQ(srch_find_back(7, t, "FOO"), t) << "without regard to case";
    const char* only = "foo";
    EXPECT_EQ(srch_find_back(0, only, "foo"), only) << "a line that is just the pattern";
}

}  // namespace
