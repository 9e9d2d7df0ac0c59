// Field items as definition lines make them: the automatic layout and the size a window takes
// for them, the default button, hot letters; then the keys: how the focus moves, which letters
// press or toggle what, Enter and the default button, radio buttons that share one variable, and
// the stop flag that ends the loop.
#include <string>
#include <vector>
#include "core/runstate.h"
#include "lang/element.h"
#include "tests/unit/window/fixture.h"
#include "window/field.h"

namespace {

using FieldTest = WindowTest;

// A null value, or one that qtos gives no text for, becomes "~", so tests can compare it as a
// plain string. Without this, a std::string would be built from a null pointer.
std::string text(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    return t ? t : "~";
}

// A window whose text is the definition lines, sized by its items.
void open(const char* definition) {
    // The value starts zeroed because quaxcpy copies into a quax that must already be in a defined
    // state.
    quax lines{};
    quaxcpy(&lines, val_split_lines(definition));
    // A length and width of 0 leave the size to the items; the first two arguments put the window
    // at row 2, column 2.
    win_create(2, 2, 0, 0, 0, nullptr, "Fields", nullptr, nullptr, &lines);
}

// Gives null when no window is open, so a test can assert on the list before it reads a member of
// it.
field_list* fields() { return cur_window ? cur_window->fields : nullptr; }
// Goes through fld_get_item rather than items[], because an item of a swapped list is read back
// only when it is fetched. Indexes count from 0.
field_item* item(int16_t i) { return fld_get_item(i, fields()); }

std::string global(const char* member) { return text(global_get(member)); }

TEST_F(FieldTest, ItemsAreLaidOutBelowEachOther) {
    // Rows and columns count from 1 inside the window; len is the height and wid the width. The
    // buttons "&Ok", "&Cancel" and "Help" show 2, 6 and 4 letters, so they are 6, 10 and 8 wide,
    // and at 3 rows each they start on rows 1, 4 and 7. "Print to File " has 14 characters, plus a
    // blank and 20 columns makes 35. A group's frame adds 2 each way: 6 by 22 inside becomes 8 by
    // 24.
    struct placed {
        const char* what;
        const char* definition;
        int16_t index;
        int16_t row, col, len, wid;
    } cases[] = {
        {"buttons stack, 3 rows high, label + 4 wide", "Button:\"&Ok\"\nButton:\"&Cancel\"\nButton:\"Help\"", 0, 1, 1, 3, 6},
        {"the second button below the first", "Button:\"&Ok\"\nButton:\"&Cancel\"\nButton:\"Help\"", 1, 4, 1, 3, 10},
        {"the third below that", "Button:\"&Ok\"\nButton:\"&Cancel\"\nButton:\"Help\"", 2, 7, 1, 3, 8},
        {"an input field: the prompt, a blank and its columns",
         "Input:\"Print to File \", Wid:20, Row:2 Col:2 Field:\"Quax:Global->file\"", 0, 2, 2, 1, 35},
        {"an input field without a width takes 30 columns", "Input:\"Name\"", 0, 1, 1, 1, 35},
        {"a group's Len and Wid give its inside", "Group:\"&Printers\", Row:1 Col:1 Len:6 Wid:22\nText:\"\"", 0, 1, 1, 8, 24},
        {"a text after a group takes the inside", "Group:\"&Printers\", Row:1 Col:1 Len:6 Wid:22\nText:\"\"", 1, 2, 2, 6, 22},
        {"the item after it gets no offered size",
         "Group:\"G\", Row:1 Col:1 Len:6 Wid:22\nText:\"\"\nText:\"abc\"", 2, 8, 2, 1, 3},
        {"a vertical line starts on row 1 and is 1 wide", "String:\"s\"\nVline:\"\", Col:5", 1, 1, 5, 1, 1},
        {"a string is as wide as its label", "String:\"Hello\", Row:3", 0, 3, 1, 1, 5},
    };
    for (const placed& c : cases) {
        open(c.definition);
        ASSERT_NE(fields(), nullptr) << c.what;
        field_item* it = item(c.index);
        ASSERT_NE(it, nullptr) << c.what;
        EXPECT_EQ(it->row, c.row) << c.what;
        EXPECT_EQ(it->col, c.col) << c.what;
        EXPECT_EQ(it->len, c.len) << c.what;
        EXPECT_EQ(it->wid, c.wid) << c.what;
        // The window goes before the next definition opens, so each row of the table is laid out
        // in a window of its own.
        win_delete();
    }
}

TEST_F(FieldTest, TheWindowIsSizedToHoldItsItems) {
    // The far edge of the widest and lowest items decides the size. The input field starts in
    // column 2 and is 35 wide, so it ends in column 36; the button starts on row 4 and is 3 high,
    // so it ends on row 6.
    open("Input:\"Print to File \", Wid:20, Row:2 Col:2 Field:\"Quax:Global->file\"\nButton:\"&Go\", Row:4 Col:2");
    ASSERT_NE(cur_window, nullptr);
    EXPECT_EQ(cur_window->wid, 36);
    EXPECT_EQ(cur_window->len, 6);
    win_delete();
    // A check box's mark stands before its label: the window leaves room for both.
    open("Chbox:\"A long label\"");
    // The label has 12 characters and the mark takes 3 columns in front of it.
    EXPECT_EQ(cur_window->wid, 3 + 12);
}

TEST_F(FieldTest, LabelsSplitAtTheirHotLetter) {
    // A label is kept as the text before the "&", the hot letter itself and the text after it; an
    // empty part is null and so expected as "~". The prompt length counts the shown characters
    // without the "&": "Sa&ve as" gives 2 + 1 + 4 = 7.
    struct split {
        const char* label;
        const char* before;
        int hot;
        const char* rest;
        int16_t prompt_len;
    } cases[] = {
        {"&Ok", "~", 'O', "k", 2},
        {"Sa&ve as", "Sa", 'v', "e as", 7},
        {"Plain", "~", 0, "Plain", 5},
        {"Odd&", "Odd", 0, "~", 3},  // a trailing "&" is no hot letter, and nothing is read past it
    };
    for (const split& c : cases) {
        // The joined string is a temporary that lives until open returns, which is long enough
        // because open splits it into its own lines.
        open((std::string("Prompt:\"") + c.label + "\"").c_str());
        field_item* it = item(0);
        ASSERT_NE(it, nullptr) << c.label;
        EXPECT_EQ(text(&it->label), c.before) << c.label;
        // Only the low byte is compared with the letter.
        EXPECT_EQ(it->hot & 0xFF, c.hot) << c.label;
        EXPECT_EQ(text(&it->rest), c.rest) << c.label;
        EXPECT_EQ(it->prompt_len, c.prompt_len) << c.label;
        win_delete();
    }
}

// The default button is stored as the item's index plus 1, which leaves 0 free to mean that there
// is none. In the first definition Ok is item 1 behind the input field, so 2 is expected; in the
// second the marked Cancel is item 1 and wins over the earlier Ok.
TEST_F(FieldTest, TheFirstButtonIsTheDefaultUnlessALaterOneIsMarked) {
    open("Input:\"Name\"\nButton:\"&Ok\"\nButton:\"&Cancel\"");
    EXPECT_EQ(fields()->default_button, 2);
    win_delete();
    open("Button:\"&Ok\"\nButton:\"&Cancel\", Kind:\"Default\"");
    EXPECT_EQ(fields()->default_button, 2);
    win_delete();
    open("String:\"no buttons\"");
    EXPECT_EQ(fields()->default_button, 0);
}

// The dialog of the key tests: 0 input, 1 group, 2 check box, 3 prompt refused by its before
// expression, 4 radio Red, 5 radio Blue, 6 Ok (default), 7 Cancel.
constexpr const char* dialog =
    "Input:\"Name \", Wid:8, Field:\"Quax:Global->name\"\n"
    "Group:\"&Sound\", Len:2 Wid:12\n"
    "Chbox:\"&Loud\", Check:\"Quax:Global->loud\", Action:\"Quax:Global->loud = 1\", Unaction:\"Quax:Global->loud = Null\"\n"
    "Prompt:\"&Hidden\", Before:\"Null\", Action:\"Quax:Global->pressed = 'hidden'\"\n"
    "Radio:\"&Red\", Check:\"Quax:Global->colour == 1\", Action:\"Quax:Global->colour = 1\"\n"
    "Radio:\"&Blue\", Check:\"Quax:Global->colour == 2\", Action:\"Quax:Global->colour = 2\"\n"
    "Button:\"&Ok\", Action:\"Quax:Global->pressed = 'ok'\"\n"
    "Button:\"&Cancel\", Action:\"Quax:Global->pressed = 'cancel'\"";

// Puts the globals back to a known start, since they do not belong to the window and keep what an
// earlier case stored. Colour 1 makes Red the chosen radio button, and a null "loud" leaves the
// check box unchecked.
void open_dialog() {
    global_set_text("pressed", "");
    global_set_int("colour", 1);
    element_put(element_quax_global(), stoq("loud"), nullptr);
    open(dialog);
    fields()->current = 0;
    fld_move('+');
    // Cleared last, because fld_move itself can set the flag when it finds no item to stop on.
    quax_return_tf = 0;
}

// A key handled with the focus on item `from`: where the focus is afterwards, whether the key
// came back, what was pressed and whether the loop was told to stop (a button whose Action gives
// null ends it).
TEST_F(FieldTest, KeysMoveTheFocusAndChooseItems) {
    // Both focus numbers are item indexes from 0. From the check box, item 2, Tab tries item 3,
    // whose Before gives null, and so lands on 4. Enter on radio button 4 moves the focus to 6,
    // because pressing the default button also makes it current.
    struct routed {
        const char* what;
        int16_t from;
        const char* key;
        int16_t focus;
        bool returned;
        const char* pressed;
        bool stops;
    } cases[] = {
        {"Tab skips the group and a refused item", 2, "tab_key", 4, false, "", false},
        {"Tab from the input field skips the group", 0, "tab_key", 2, false, "", false},
        {"Back Tab goes back over them", 4, "back_tab_key", 2, false, "", false},
        {"the arrows move as Tab does", 4, "down_arrow_key", 5, false, "", false},
        {"past the last item the focus wraps", 7, "tab_key", 0, false, "", false},
        {"before the first it wraps to the last", 0, "up_arrow_key", 7, false, "", false},
        {"a letter in an input field is typed", 0, "o_key", 0, true, "", false},
        {"Alt and a letter presses a button from there", 0, "alt_o_key", 6, false, "ok", true},
        {"a letter alone presses it elsewhere", 2, "c_key", 7, false, "cancel", true},
        {"a group's letter goes to the item after it", 5, "s_key", 2, false, "", false},
        {"Enter on a radio button presses the default button", 4, "enter_key", 6, false, "ok", true},
        {"Enter on a button presses it", 7, "enter_key", 7, false, "cancel", true},
        {"the space bar on a button does nothing", 7, "space_bar", 7, true, "", false},
        {"Esc stops the loop", 2, "esc_key", 2, false, "", true},
        {"another key comes back", 2, "f5_key", 2, true, "", false},
    };
    for (const routed& c : cases) {
        open_dialog();
        fields()->current = c.from;
        // A null result means the key was used up here; a key that no item wants is handed back to
        // the caller.
        quax* back = fld_handle_key(stoq(c.key));
        ASSERT_NE(fields(), nullptr) << c.what;
        EXPECT_EQ(fields()->current, c.focus) << c.what;
        EXPECT_EQ(back != nullptr, c.returned) << c.what;
        // The expected text passes the same null test as the stored one, so both sides agree on
        // what is shown as "~".
        EXPECT_EQ(global("pressed"), q_is_null(stoq(c.pressed)) ? "~" : c.pressed) << c.what;
        EXPECT_EQ(quax_return_tf != 0, c.stops) << c.what;
        // The flag is global and outlives the window, so a case that stopped the loop must not
        // leave it set.
        quax_return_tf = 0;
        win_delete();
    }
}

TEST_F(FieldTest, RadioButtonsOfOneVariableShowOneChoice) {
    open_dialog();
    fld_draw_all(true);
    // A check state of 2 is checked and 1 is unchecked. Each button's Check compares the colour
    // with its own number, and the colour starts at 1.
    EXPECT_EQ(item(4)->check_state, 2) << "Red is drawn checked";
    EXPECT_EQ(item(5)->check_state, 1);
    fields()->current = 5;
    fld_handle_key(stoq("space_bar"));
    EXPECT_EQ(global("colour"), "2");
    // Nothing but the shared variable ties the two buttons together. Red was not touched, but its
    // Check is false once the colour is 2, so its stored state has to follow.
    EXPECT_EQ(item(4)->check_state, 1) << "choosing Blue redraws Red unchecked";
    EXPECT_EQ(item(5)->check_state, 2);
    // A checked radio button chosen again runs its unaction, which it has not: nothing changes.
    fld_handle_key(stoq("space_bar"));
    EXPECT_EQ(global("colour"), "2");
    EXPECT_EQ(item(5)->check_state, 2);
}

TEST_F(FieldTest, ACheckBoxTogglesThroughItsActionAndUnaction) {
    open_dialog();
    fld_draw_all(true);
    fields()->current = 2;
    EXPECT_EQ(item(2)->check_state, 1);
    fld_handle_key(stoq("space_bar"));
    EXPECT_EQ(global("loud"), "1");
    EXPECT_EQ(item(2)->check_state, 2);
    fld_handle_key(stoq("alt_l_key"));
    // The Unaction stores Null, so the global reads as "~" again.
    EXPECT_EQ(global("loud"), "~") << "the hot letter toggles it back";
    EXPECT_EQ(item(2)->check_state, 1);
    // The check box's Action is an assignment, like those of the dialog's buttons, but only the
    // buttons end the loop.
    EXPECT_EQ(quax_return_tf, 0);
}

TEST_F(FieldTest, EnterWithoutADefaultButtonStopsTheLoop) {
    // Neither item is a button, so Enter on the radio button has nothing to press.
    open("Chbox:\"&A\"\nRadio:\"&B\"");
    fields()->current = 1;
    EXPECT_EQ(fld_handle_key(stoq("enter_key")), nullptr);
    EXPECT_NE(quax_return_tf, 0);
    // Cleared so that the second half shows the flag being set by its own key.
    quax_return_tf = 0;
    // A button whose Action gives null ends the loop too.
    win_delete();
    open("Button:\"&Go\", Action:\"Null\"");
    EXPECT_EQ(fld_handle_key(stoq("enter_key")), nullptr);
    EXPECT_NE(quax_return_tf, 0);
}

// A string, a group and a prompt refused by its Before all turn the focus down. The search must
// notice that it has gone round once, set the stop flag and leave the focus where it was.
TEST_F(FieldTest, AWindowWhereNoItemTakesTheFocusStopsInsteadOfLooping) {
    open("String:\"a\"\nGroup:\"g\", Len:1 Wid:4\nPrompt:\"p\", Before:\"Null\"");
    fields()->current = 0;
    fld_move('+');
    EXPECT_NE(quax_return_tf, 0);
    EXPECT_EQ(fields()->current, 0);
}

TEST_F(FieldTest, ABoxTooLowDrawsNothing) {
    win_create(2, 2, 4, 20, 0, nullptr, "Box", nullptr, nullptr, nullptr);
    // Remembered rather than assumed, so the check does not depend on what a new window is filled
    // with.
    const uint8_t before = cur_window->chars[0];
    fld_draw_box(1, 1, 2, false, 10);
    EXPECT_EQ(cur_window->chars[0], before);
    // A box needs a top, a middle and a bottom row, so 3 is the lowest that draws. The characters
    // are stored row by row, 20 to a row: the right corners of a box 10 wide are at 9 on the first
    // row and at 2 * 20 + 9 = 49 on the third.
    fld_draw_box(1, 1, 3, true, 10);
    EXPECT_EQ(cur_window->chars[0], 0xC9) << "double lines";
    EXPECT_EQ(cur_window->chars[9], 0xBB);
    EXPECT_EQ(cur_window->chars[2 * 20 + 9], 0xBC);
}

} // namespace
