// Native menu bars with pop-ups, separators and the shortcut column; child push buttons, check
// boxes and radio buttons with their state and command notification.
#include "gui_fixture.h"

namespace {

enum : uint16_t { id_open = 101, id_exit = 102, id_recent = 103, id_about = 201 };

// &File: &Open<TAB>F4, -, &Recent > &Last, E&xit<TAB>Alt-X; &Help: &About
gui_handle make_bar() {
    gui_handle bar = gui_create_menu(), file = gui_create_menu(), recent = gui_create_menu(),
               help = gui_create_menu();
    gui_append_menu(file, GUI_MF_STRING, id_open, "&Open\tF4");
    gui_append_menu(file, GUI_MF_SEPARATOR, 0, "");
    gui_append_menu(recent, GUI_MF_STRING, id_recent, "&Last");
    gui_append_menu(file, GUI_MF_POPUP, recent, "&Recent");
    gui_append_menu(file, GUI_MF_STRING, id_exit, "E&xit\tAlt-X");
    gui_append_menu(help, GUI_MF_STRING, id_about, "&About");
    gui_append_menu(bar, GUI_MF_POPUP, file, "&File");
    gui_append_menu(bar, GUI_MF_POPUP, help, "&Help");
    return bar;
}

std::vector<uint16_t> commands(const std::vector<seen_msg>& msgs) {
    std::vector<uint16_t> out;
    for (auto& m : msgs)
        if (m.message == GUI_WM_COMMAND) out.push_back(m.wparam);
    return out;
}

} // namespace

TEST_F(Gui, AMenuBarSitsAboveTheClientAreaAndIsDumped) {
    gui_handle w = window("Menus", 20, 5, make_bar());
    gui_rect client;
    gui_get_client_rect(w, &client);
    EXPECT_EQ(client.bottom, 5 * 16); // the bar's height comes off the outer size
    gui_handle bar = gui_get_menu(w);
    EXPECT_EQ(gui_menu_item_count(bar), 2);
    uint16_t flags, popup;
    std::string text;
    ASSERT_TRUE(gui_menu_item(bar, 0, &flags, &popup, &text));
    EXPECT_EQ(text, "&File");
    EXPECT_EQ(gui_menu_item_count(popup), 4);
    EXPECT_FALSE(gui_append_menu(bar, GUI_MF_POPUP, 0x7777, "bad")); // no such pop-up
    std::string dump = gui_headless_dump();
    EXPECT_NE(dump.find("menu &File &Help\n"
                        "menu &File: &Open\\tF4 | - | &Recent | E&xit\\tAlt-X\n"
                        "menu &File > &Recent: &Last\n"
                        "menu &Help: &About\n"),
              std::string::npos)
        << dump;
}

TEST_F(Gui, MenuItemsAreChosenByPathOrByKeys) {
    window("Menus", 20, 5, make_bar());
    pump();
    struct {
        const char* script;
        std::vector<uint16_t> ids;
    } cases[] = {
        {"menu \"File > Open\"", {id_open}},
        {"menu \"file>recent > last\"", {id_recent}},
        {"menu #999", {999}},
        {"alt_f_key enter_key", {id_open}},           // the first item is highlighted
        {"alt_f_key down_arrow_key enter_key enter_key", {id_recent}}, // past the separator, into
                                                                      // the pop-up
        {"alt_f_key up_arrow_key enter_key", {id_exit}},   // moving up wraps to the last item
        {"alt_f_key x_key", {id_exit}},               // a hot letter chooses
        {"alt_f_key right_arrow_key enter_key", {id_about}}, // right moves to the next bar item
        {"alt_f_key esc_key a_key", {}},              // Esc closes it; the key goes to the window
        {"alt_q_key", {}},                               // no item has the letter
    };
    for (auto& c : cases) {
        gui_headless_script(c.script);
        EXPECT_EQ(commands(pump()), c.ids) << c.script;
    }
    // While a menu is open the keys are the menu's and the dump shows where it stands.
    gui_headless_script("alt_f_key down_arrow_key");
    auto got = pump();
    EXPECT_TRUE(only(got, {GUI_WM_KEYDOWN}).empty());
    EXPECT_NE(gui_headless_dump().find("menu open &File > &Recent\n"), std::string::npos);
    gui_headless_script("esc_key");
    pump();
    EXPECT_EQ(gui_headless_dump().find("menu open"), std::string::npos);
}

TEST_F(Gui, ButtonsKeepTheirStateAndReportClicks) {
    gui_handle w = window("Controls", 40, 10);
    uint32_t child = GUI_WS_CHILD | GUI_WS_VISIBLE;
    gui_handle ok = gui_create_window("button", "&Ok", child | GUI_BS_DEFPUSHBUTTON, 8, 8, 64, 32, w, 0, 7);
    gui_handle cancel = gui_create_window("button", "&Cancel", child | GUI_BS_PUSHBUTTON, 80, 8, 64, 32, w, 0, 8);
    gui_handle box = gui_create_window("button", "", child | GUI_BS_CHECKBOX, 0, 64, 16, 16, w, 0, 9);
    gui_handle radio = gui_create_window("button", "", child | GUI_BS_RADIOBUTTON, 0, 80, 16, 16, w, 0, 10);
    ASSERT_TRUE(ok && cancel && box && radio);
    EXPECT_EQ(gui_get_parent(box), w);
    EXPECT_EQ(gui_get_id(radio), 10);
    pump();

    gui_send_message(box, GUI_BM_SETCHECK, 1, 0);
    EXPECT_EQ(gui_send_message(box, GUI_BM_GETCHECK, 0, 0), 1);
    gui_send_message(cancel, GUI_BM_SETSTATE, 1, 0);
    gui_send_message(ok, GUI_WM_SETFOCUS, w, 0);
    std::string dump = gui_headless_dump();
    EXPECT_NE(dump.find("defpushbutton 2 id 7 \"&Ok\" at 8,8 size 64x32 focus\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("pushbutton 3 id 8 \"&Cancel\" at 80,8 size 64x32 pushed\n"), std::string::npos);
    EXPECT_NE(dump.find("checkbox 4 id 9 \"\" at 0,64 size 16x16 checked\n"), std::string::npos);
    EXPECT_NE(dump.find("radiobutton 5 id 10"), std::string::npos);
    gui_send_message(ok, GUI_WM_KILLFOCUS, w, 0);
    gui_send_message(cancel, GUI_BM_SETSTATE, 0, 0);
    EXPECT_EQ(gui_headless_dump().find(" focus\n", gui_headless_dump().find("defpushbutton")), std::string::npos);

    // A click reaches the parent as a command with the control's id, handle and notification.
    gui_headless_script("button \"ok\"\nbutton #9\nclick 4 0\nclick 9 9");
    auto got = only(pump(), {GUI_WM_COMMAND, GUI_WM_LBUTTONDOWN});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].wparam, 7);
    EXPECT_EQ(got[0].lparam, uint32_t(ok) | uint32_t(GUI_BN_CLICKED) << 16);
    EXPECT_EQ(got[1].wparam, 9);
    EXPECT_EQ(got[2].wparam, 9);                    // the cell lies on the check box
    EXPECT_EQ(got[3].message, GUI_WM_LBUTTONDOWN); // the cell lies on the window
    // A check box does not check itself: the program decides.
    EXPECT_EQ(gui_send_message(box, GUI_BM_GETCHECK, 0, 0), 1);

    gui_destroy_window(w); // the controls go with their window
    EXPECT_FALSE(gui_is_window(ok));
    EXPECT_FALSE(gui_is_window(radio));
}
