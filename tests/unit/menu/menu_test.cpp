// Menu items as the definition lines make them: the hot letter split from the label, the layout of
// bars and boxes, separators, the growing item table, copies, and the shortcut column of native
// labels.
#include <string>
#include "core/line.h"
#include "lang/element.h"
#include "tests/unit/window/fixture.h"
#include "window/menu.h"

namespace {

// Builds menus the way definition lines do and checks the fields that come out. The fixture tests
// first open a window with win_create; then menu_create makes a record, menu_add_item appends to
// it, item reads an entry back by its zero-based index, and text turns its values into strings,
// with "~" for a null one. A menu ends in menu_free, or in menu_release where ownership decides.
// The shortcut test needs no window, as it works on a plain string.
std::string text(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    return t ? t : "~";
}

// menu_get_item takes the address of a menu pointer. It gets that of this function's own
// parameter, so the caller's pointer stays as it was whatever is written there.
menu_item* item(menu_record* m, int16_t i) { return menu_get_item(i, &m); }

using MenuTest = WindowTest;

TEST(MenuShortcut, TheBlankBeforeTheLastWordBecomesATab) {
    struct row {
        const char* label;
        const char* marked;
    } rows[] = {
        {"&Open           F4", "&Open          \tF4"},
        {"E&xit     Alt-X", "E&xit    \tAlt-X"},
        {"Save As  Ctrl+S", "Save As \tCtrl+S"},
        {"Save As", "Save As"},        // one blank: no column
        {"&Open    X", "&Open    X"},  // a one-character last word is left alone
        {"  F4", "  F4"},              // nothing before the blanks
        {"ab", "ab"},
        {"", ""},
    };
    // The marking works in place, so each row is copied first. The tab replaces a blank and adds
    // none: the two blanks in "Save As  Ctrl+S" become one blank and a tab.
    for (const row& r : rows) {
        std::string s = r.label;
        menu_mark_shortcut(s);
        EXPECT_EQ(s, r.marked) << r.label;
    }
}

TEST_F(MenuTest, ItemsOfACellMenuSplitTheirLabelAtTheHotLetter) {
    win_create(2, 2, 6, 30, 0, nullptr, "Menus", nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, nullptr);
    menu_record* m = menu_create("mline", nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->is_bar);
    EXPECT_TRUE(m->owned);
    struct row {
        const char* label;
        const char* before;
        int hot;
        const char* rest;
        int width;
    } rows[] = {
        {"&File", "~", 'F', "ile", 4},
        {"E&xit", "E", 'x', "it", 4},
        {"Plain", "~", 0, "Plain", 5},
        {"Sav&e", "Sav", 'e', "~", 4},  // ends with its hot letter: nothing after it
        {"Odd&", "Odd", 0, "~", 3},     // a trailing "&" is no hot letter
        {"Wide label here", "~", 0, "Wide label here", 15},
    };
    int16_t n = 0;
    for (const row& r : rows) {
        menu_add_item(0, m, r.label, nullptr, nullptr);
        // n is the index before the increment and the expected row after it: the first item has
        // index 0 and row 1.
        menu_item* it = item(m, n++);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(text(&it->label), r.before) << r.label;
        EXPECT_EQ(it->hot, r.hot) << r.label;
        EXPECT_EQ(text(&it->rest), r.rest) << r.label;
        // The width counts the letters without the "&": "E&xit" gives 1 + 1 + 2 = 4.
        EXPECT_EQ(it->text_width, r.width) << r.label;
        EXPECT_EQ(it->row, n) << r.label;
        EXPECT_EQ(it->col, 1) << r.label;
    }
    EXPECT_EQ(m->count, 6);
    EXPECT_EQ(m->capacity, 8) << "the table grows by 4 entries at a time";
    EXPECT_EQ(m->width, 15) << "a box is as wide as its widest item";
    // A null label makes a separator, here the seventh entry at index 6.
    menu_add_item(0, m, nullptr, nullptr, nullptr);
    EXPECT_TRUE(menu_is_separator(item(m, 6)));
    // Entry 3 is "Sav&e", whose rest is null, so a null rest is not enough to make a separator.
    EXPECT_FALSE(menu_is_separator(item(m, 3))) << "a hot letter alone is no separator";
    menu_free(m);
}

TEST_F(MenuTest, ABarIsAsWideAsItsItemsWithTheirGaps) {
    win_create(2, 2, 6, 40, 0, nullptr, "Bar", nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, nullptr);
    menu_record* bar = menu_create("Menu", nullptr);
    ASSERT_TRUE(bar->is_bar);
    // The window has to hold the first bar before the next menu_create, which then gives a box
    // instead of a second bar.
    cur_window->menu_bar = bar;
    menu_record* other = menu_create("menu", nullptr);
    EXPECT_FALSE(other->is_bar) << "a window has one bar";
    menu_free(other);
    for (const char* l : {"&File", "&Edit", "&Help"}) menu_add_item(0, bar, l, nullptr, nullptr);
    // Three labels of 4 letters make 12; the other 9 columns are gaps, 3 for each item.
    EXPECT_EQ(bar->width, 21);
    EXPECT_EQ(item(bar, 1)->row, 0) << "bar items are placed when the bar is laid out";
    // The sizes are passed by address and changed in place: cols goes in as 10 and comes back as
    // 24, which is 3 more than the width of the bar.
    int16_t cols = 10, bar_rows = 0, rows = 0;
    menu_fit_size(&cols, &bar_rows, &rows);
    EXPECT_EQ(cols, 24);
    EXPECT_EQ(bar_rows, 1) << "the bar takes one row of the window";
    EXPECT_EQ(rows, 1);
}

TEST_F(MenuTest, ACopyIsOwnedAndLeavesTheMenuItCameFromIntact) {
    win_create(2, 2, 6, 30, 0, nullptr, "Copy", nullptr, nullptr, nullptr);
    menu_record* sub = menu_create("menu", nullptr);
    // With the flag cleared, menu_release leaves this menu alone, while the copy made from it is
    // owned and really goes.
    sub->owned = 0;
    quax action{};
    quaxcpy(&action, stoq("Quax:Exit(3, '', '')"));
    menu_add_item(0, sub, "&Open", &action, nullptr);
    pending_submenu = nullptr;
    menu_record* copy = menu_dup(sub);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->owned);
    EXPECT_EQ(text(&item(copy, 0)->action), "Quax:Exit(3, '', '')");
    menu_release(copy);
    // Reading the source after the copy is gone would show a copy that shared its action or label
    // with it.
    EXPECT_EQ(text(&item(sub, 0)->action), "Quax:Exit(3, '', '')");
    EXPECT_EQ(text(&item(sub, 0)->rest), "pen");
    menu_release(sub);  // not owned: kept
    menu_free(sub);
}

} // namespace
