// The key script and the message queue: keys with modifiers and the characters they make, text,
// mouse clicks and capture, the user's window commands, and the end of a script.
#include "gui_fixture.h"
#include "platform/os/clock.h"
#include <fstream>
#include <sstream>

namespace {

std::string describe(const std::vector<seen_msg>& msgs) {
    std::ostringstream out;
    for (auto& m : msgs) {
        switch (m.message) {
        case GUI_WM_KEYDOWN: out << "down "; break;
        case GUI_WM_KEYUP: out << "up "; break;
        case GUI_WM_SYSKEYDOWN: out << "sysdown "; break;
        case GUI_WM_SYSKEYUP: out << "sysup "; break;
        case GUI_WM_CHAR: out << "char "; break;
        case GUI_WM_SYSCHAR: out << "syschar "; break;
        default: continue;
        }
        out << m.wparam << ((m.lparam & GUI_KEY_ALT) ? "a" : "") << " ";
    }
    return out.str();
}

} // namespace

TEST_F(Gui, KeysArriveAsKeyMessagesAndTheCharactersTheyMake) {
    struct {
        const char* script;
        const char* messages;
    } cases[] = {
        {"enter_key", "down 13 char 13 up 13 "},
        {"shift_home_key", "down 16 down 36 up 36 up 16 "},
        {"caps_shift_a_key", "down 20 down 16 down 65 char 97 up 65 up 16 up 20 "},
        {"ctrl_x_key", "down 17 down 88 char 24 up 88 up 17 "},
        {"alt_x_key", "sysdown 18a sysdown 88a syschar 120a sysup 88a sysup 18a "},
        {"alt_f4_key", "sysdown 18a sysdown 115a sysup 115a sysup 18a "},
        {"ctrl_break_key", "down 17 down 3 char 3 up 3 up 17 "},
        {"back_tab_key", "down 16 down 9 char 9 up 9 up 16 "},
        {"f10_key", "sysdown 121 sysup 121 "},
        {"ctrl_enter_key", "down 17 down 13 char 10 up 13 up 17 "},
        {"\"aB!\"", "down 65 char 97 up 65 down 16 down 66 char 66 up 66 up 16 "
                         "down 16 down 49 char 33 up 49 up 16 "},
        {"\"\xC3\xA9\"", "down 0 char 130 up 0 "}, // a character without a key of its own
    };
    gui_handle w = window("Keys");
    pump();
    for (auto& c : cases) {
        gui_headless_script(c.script);
        EXPECT_EQ(describe(pump()), c.messages) << c.script;
    }
    (void)w;
}

TEST_F(Gui, ClicksGoToTheCellTheScriptNamesOrToTheCapture) {
    gui_handle w = window("Mouse", 20, 5);
    gui_handle d = window("Double", 20, 5, 0, "QuaxDbl");
    pump();
    gui_set_active_window(w);
    pump();
    gui_headless_script("click 2 3\nclick 0 0 right\ndclick 1 1");
    auto clicks = only(pump(), {GUI_WM_LBUTTONDOWN, GUI_WM_LBUTTONUP, GUI_WM_RBUTTONDOWN,
                                GUI_WM_LBUTTONDBLCLK});
    ASSERT_EQ(clicks.size(), 7u);
    EXPECT_EQ(clicks[0].message, GUI_WM_LBUTTONDOWN);
    EXPECT_EQ(clicks[0].wparam, GUI_MK_LBUTTON);
    EXPECT_EQ(clicks[0].lparam, (3u * 8 + 4) | (2u * 16 + 8) << 16); // the middle of the cell
    EXPECT_EQ(clicks[1].message, GUI_WM_LBUTTONUP);
    EXPECT_EQ(clicks[2].message, GUI_WM_RBUTTONDOWN);
    // Without the double-click class style the second press of a double click is a plain press.
    EXPECT_EQ(clicks[5].message, GUI_WM_LBUTTONDOWN);
    int x, y;
    gui_get_cursor_pos(w, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 24);

    gui_set_active_window(d);
    pump();
    gui_headless_script("dclick 0 0");
    EXPECT_EQ(only(pump(), {GUI_WM_LBUTTONDBLCLK}).size(), 1u);

    // While w holds the capture, clicks in d go to w.
    gui_set_capture(w);
    gui_headless_script("click 0 0");
    auto captured = only(pump(), {GUI_WM_LBUTTONDOWN});
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].hwnd, w);
    gui_release_capture();
    EXPECT_EQ(gui_get_capture(), 0);
}

TEST_F(Gui, TheUsersWindowCommandsBecomeMessages) {
    gui_handle a = window("First"), b = window("Second");
    pump();
    gui_headless_script("close\nactivate \"First\"\nminimise\ncompact");
    auto got = pump();
    auto closes = only(got, {GUI_WM_CLOSE});
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].hwnd, b); // the active window; it is not destroyed
    EXPECT_TRUE(gui_is_window(b));
    EXPECT_TRUE(gui_is_iconic(a));
    EXPECT_EQ(only(got, {GUI_WM_COMPACTING}).size(), 2u);
    // Opening the icon asks first; an answer of 0 keeps it closed.
    query_open_answer = 0;
    gui_headless_script("restore \"First\"");
    EXPECT_EQ(only(pump(), {GUI_WM_QUERYOPEN}).size(), 1u);
    EXPECT_TRUE(gui_is_iconic(a));
    query_open_answer = 1;
    gui_headless_script("restore \"First\"");
    pump();
    EXPECT_FALSE(gui_is_iconic(a));
}

TEST_F(Gui, AWaitMovesTheVirtualClockAtOnce) {
    window("Wait");
    pump();
    int32_t before = os_clock_hundredths();
    gui_headless_script("wait 150 a_key");
    EXPECT_EQ(only(pump(), {GUI_WM_CHAR}).size(), 1u);
    EXPECT_EQ((os_clock_hundredths() - before + 8640000) % 8640000, 150);
}

TEST_F(Gui, TranslateAndQuit) {
    gui_handle w = window("Quit");
    pump();
    gui_post_quit_message(0);
    gui_msg m;
    EXPECT_FALSE(gui_get_message(&m));
    EXPECT_EQ(m.message, GUI_WM_QUIT);
    // A posted message keeps its parameters; a key up makes no character.
    gui_post_message(w, GUI_WM_KEYUP, 65, GUI_KEY_UP);
    ASSERT_TRUE(gui_get_message(&m));
    EXPECT_FALSE(gui_translate_message(&m));
    EXPECT_EQ(m.lparam, uint32_t(GUI_KEY_UP));
    EXPECT_EQ(gui_dispatch_message(&m), 0);
}

using GuiDeath = Gui;

TEST_F(GuiDeath, AnExhaustedScriptEndsTheRunWithItsScreen) {
    std::string screen = ::testing::TempDir() + "gui_exhausted.scr";
    std::remove(screen.c_str());
    EXPECT_EXIT(
        {
            setenv("QUAX_SCREEN", screen.c_str(), 1);
            gui_handle w = window("Last", 4, 1);
            pump();
            gui_handle dc = gui_get_dc(w);
            gui_text_out(dc, 0, 0, reinterpret_cast<const uint8_t*>("ok"), 2);
            gui_headless_script("a_key");
            gui_msg m;
            while (gui_get_message(&m)) gui_dispatch_message(&m);
        },
        ::testing::ExitedWithCode(125), "key script exhausted");
    std::ifstream in(screen);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "window 1 \"Last\" 4x1 at 0,0 shown active focus\nok\n\n70707070\n");
    // Endless polling after the end of the script ends the same way.
    EXPECT_EXIT(
        {
            gui_msg m;
            for (;;) gui_peek_message(&m, true);
        },
        ::testing::ExitedWithCode(125), "key script exhausted");
    // A script that does not read ends the run at once; an item that cannot be carried out
    // names its line.
    EXPECT_EXIT(gui_headless_script("# comment\n\nenter_key flip"), ::testing::ExitedWithCode(2),
                "script:3: cannot read flip");
    EXPECT_EXIT(gui_headless_script("\"open"), ::testing::ExitedWithCode(2), "cannot read \"open");
    EXPECT_EXIT(
        {
            window("Bare");
            gui_headless_script("\n menu \"File > Open\"");
            pump();
        },
        ::testing::ExitedWithCode(125), "line 2: the window has no menu bar");
}

TEST_F(Gui, TheDisplayAndTheScriptComeFromTheEnvironment) {
    std::string keys = ::testing::TempDir() + "gui_keys.txt";
    std::ofstream(keys) << "# a script file\n\"hi\" enter_key\n";
    gui_close();
    setenv("QUAX_KEYS", keys.c_str(), 1);
    setenv("QUAX_DISPLAY", "headless", 1);
    ASSERT_TRUE(gui_open());
    EXPECT_STREQ(gui_backend_name(), "headless");
    unsetenv("QUAX_KEYS");
    window("Env");
    auto chars = only(pump(), {GUI_WM_CHAR});
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wparam, 'h');
    EXPECT_EQ(chars[2].wparam, 13);
    // An explicit x11 that cannot connect is refused, not quietly replaced.
    gui_close();
    const char* had = std::getenv("DISPLAY");
    std::string display = had ? had : "";
    setenv("QUAX_DISPLAY", "x11", 1);
    setenv("DISPLAY", ":9999", 1);
    EXPECT_FALSE(gui_open());
    if (had) setenv("DISPLAY", display.c_str(), 1);
    else unsetenv("DISPLAY");
    setenv("QUAX_DISPLAY", "headless", 1);
    EXPECT_TRUE(gui_open());
}
