// The window procedure of quaxwin: key and mouse messages from the headless window system's key
// script become key codes with their modifier bits, and those codes carry the names the script
// gave; close requests become keys.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/arena.h"
#include "core/cache.h"
#include "core/job.h"
#include "core/runstate.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_headless.h"
#include "window/keyboard.h"
#include "window/win/message_wait.h"
#include "window/win/wndproc.h"
#include "window/window.h"

namespace {

// The name is written into a 32-byte stack buffer and returned as a std::string, so the caller
// holds a copy and not the buffer.
std::string name_of(uint16_t key) {
    char name[32];
    kbd_key_name(key, name);
    return name;
}

// Each test gets a zeroed window record w and a headless window h bound to it. Scripts reach the
// window procedure through the message pump; some tests call QuaxWndProc directly instead, to send
// one exact message.
struct WndProc : testing::Test {
    window_record w{};
    gui_handle h = 0;

    void SetUp() override {
        ASSERT_TRUE(arena_init());
        static bool caches = false;
        // The flag is static, so the cache is set up once per process, while arena_init runs again
        // for every test.
        if (!caches) cache_init(), caches = true;
        unsetenv("QUAX_KEYS");
        ASSERT_TRUE(gui_open_backend("headless"));
        gui_class c;
        c.name = "QuaxKeys";
        c.proc = QuaxWndProc;
        gui_register_class(c);
        // The key buffer and pending_key are globals that outlive a test; a key left in either
        // would be taken for the first key of the next script.
        kbd_flush();
        pending_key = 0;
        // 5 lines of 20 columns in 160 by 80 pixels make a cell 8 pixels wide and 16 high.
        w.len = 5, w.wid = 20;
        w.pixel_width = 160, w.pixel_height = 80;
        // This must come before gui_create_window: the window made next is tied to the record that
        // cur_window points to at that moment.
        cur_window = &w;
        h = gui_create_window("QuaxKeys", "Keys", GUI_WS_CAPTION | GUI_WS_SYSMENU, 0, 0, 160, 80,
                              0, 0, 0);
        gui_show_window(h, GUI_SW_SHOWNORMAL);
        gui_set_active_window(h);
    }
    void TearDown() override {
        kbd_flush();
        pending_key = 0;
        // w is a member of the fixture and goes away with it, so the global must not keep pointing
        // there.
        cur_window = nullptr;
        gui_close();
    }
    // Plays the script and dispatches until n keys are in the buffer.
    std::vector<uint16_t> keys(const char* script, size_t n) {
        gui_headless_script(script);
        // The result of the pump is ignored here, so a moment without messages, as during a
        // script's wait, does not end the loop. The limit of 10000 rounds makes a script that
        // gives too few keys fail its comparison instead of hanging.
        for (int i = 0; i < 10000 && kbd_count < n; i++) win_pump_message();
        while (win_pump_message()) { // and the rest of what the script did
        }
        // A code of 0 means the buffer is empty, so this loop also leaves it empty for the next
        // call within the same test.
        std::vector<uint16_t> got;
        while (uint16_t k = kbd_pop_key()) got.push_back(k);
        return got;
    }
};

TEST_F(WndProc, TheWindowTakesItsHandleWhenItIsMade) {
    EXPECT_EQ(w.hwnd, h);
}

TEST_F(WndProc, KeysComeWithTheNamesTheScriptGave) {
    const std::vector<std::string> names = {
        "a_key",          "A_key",           "1_key",         "enter_key",       "esc_key",
        "tab_key",        "back_tab_key",    "backspace_key", "space_bar",       "up_arrow_key",
        "home_key",       "shift_home_key",  "ctrl_home_key", "ctrl_page_up_key", "del_key",
        "f1_key",         "f10_key",         "f12_key",       "alt_f1_key",      "shift_f4_key",
        "alt_x_key",      "alt_1_key",       "ctrl_a_key",    "ctrl_x_key",      "ctrl_enter_key",
        "ctrl_backspace_key", "ctrl_]_key"};
    std::string script;
    for (const std::string& n : names) script += n + " ";
    const std::vector<uint16_t> got = keys(script.c_str(), names.size());
    // The loop below indexes got by the positions of names, so a shorter result has to stop the
    // test here.
    ASSERT_EQ(got.size(), names.size());
    for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(name_of(got[i]), names[i]) << got[i];
}

TEST_F(WndProc, ModifierBitsAndTheCapsLockKey) {
    const std::vector<uint16_t> got =
        keys("shift_home_key caps_shift_home_key caps_home_key alt_f1_key back_tab_key x_key", 6);
    // Caps Lock reverses Shift even for Home: with both held the code is plain 671, with Caps Lock
    // alone it carries the shift bit. Back tab has a code of its own and needs no shift bit.
    EXPECT_EQ(got, (std::vector<uint16_t>{671 | KEY_SHIFT_BIT, 671, 671 | KEY_SHIFT_BIT,
                                          659 | KEY_ALT_BIT, KEY_BACK_TAB, 'x'}));
}

TEST_F(WndProc, CtrlBreakIsPendingAndItsCtrlCIsDropped) {
    // Only one key is awaited, since the break goes to pending_key and never counts in kbd_count.
    const std::vector<uint16_t> got = keys("ctrl_break_key a_key", 1);
    EXPECT_EQ(pending_key, KEY_BREAK);
    EXPECT_EQ(got, std::vector<uint16_t>{'a'}) << "nothing pushed for the break";
    EXPECT_EQ(kbd_poll(), KEY_BREAK);
}

TEST_F(WndProc, ClosingTheFirstWindowOfAJobIsAltXAndAnyOtherEsc) {
    // w.number is still 0 from the fixture, which marks the first window; setting it to 1 below
    // turns the same request into Esc.
    EXPECT_EQ(keys("close", 1), std::vector<uint16_t>{KEY_ALT_X});
    EXPECT_TRUE(gui_is_window(h)) << "the program decides";
    w.number = 1;
    EXPECT_EQ(keys("close", 1), std::vector<uint16_t>{KEY_ESC});
    EXPECT_EQ(keys("alt_f4_key", 1), std::vector<uint16_t>{KEY_ESC}) << "Alt-F4 closes as well";
}

TEST_F(WndProc, ASecondPressSoonAfterIsADoublePress) {
    // The second press counts as double although it falls on another cell: the time between the
    // presses decides, not the place.
    EXPECT_EQ(keys("click 1 1 click 2 3", 2), (std::vector<uint16_t>{800, 803}));
    EXPECT_EQ(mouse_buttons, 0) << "released";
    // Without the wait, the first click here would follow the clicks above too closely and give
    // 803 instead of 800.
    EXPECT_EQ(keys("wait 50 click 1 1 click 1 1 right", 2), (std::vector<uint16_t>{800, 804}));
    mse_position();
    // The script counts cells from 0, so its cell 1 1 is row 2, column 2 here.
    EXPECT_EQ(mouse_row, 2) << "the cell under the pointer, from 1";
    EXPECT_EQ(mouse_col, 2);
}

TEST_F(WndProc, AHeldButtonGivesItsKeyAtEveryPoll) {
    keys("wait 50 press 1 1", 1);
    EXPECT_EQ(mouse_buttons, 1);
    EXPECT_EQ(kbd_poll(), 800);
    // The poll leaves its key in pending_key. Clearing it proves that the next 800 is made anew
    // from the held button and is not the old one read twice.
    pending_key = 0;
    EXPECT_EQ(kbd_poll(), 800) << "again while held";
    pending_key = 0;
    // With n = 0 the first loop in keys is skipped, and the draining loop alone plays the script.
    keys("release", 0);
    EXPECT_EQ(mouse_buttons, 0);
}

// A modifier whose key-up went elsewhere is not held for good: the focus moving forgets it.
TEST_F(WndProc, HeldModifiersAreForgottenWhenTheFocusMoves) {
    // These messages bypass the script, which would send the matching key-ups itself.
    QuaxWndProc(h, GUI_WM_KEYDOWN, GUI_VK_SHIFT, 1);
    QuaxWndProc(h, GUI_WM_KEYDOWN, GUI_VK_CONTROL, 1);
    EXPECT_EQ(shift_held, 1);
    QuaxWndProc(h, GUI_WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(shift_held, 0);
    EXPECT_EQ(ctrl_held, 0);
    QuaxWndProc(h, GUI_WM_CHAR, 'q', 0);
    EXPECT_EQ(kbd_pop_key(), 'q');
}

TEST_F(WndProc, AResizedWindowSpringsBackToItsCellSize) {
    gui_move_window(h, 0, 0, 300, 200, true);
    while (win_pump_message()) {
    }
    gui_rect r;
    ASSERT_TRUE(gui_get_window_rect(h, &r));
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 80);
}

// Making a window an icon minimises the current window and hides every other; opening another
// window's icon activates the current window instead, which comes back as it was.
TEST_F(WndProc, AnIconMinimisesTheCurrentWindowAndHidesTheOthers) {
    window_record older{};
    older.pixel_width = 160, older.pixel_height = 80;
    // The new window takes its record from cur_window, so older has to be current while its window
    // is made; w becomes current again below.
    cur_window = &older;
    const gui_handle first = gui_create_window("QuaxKeys", "Older", GUI_WS_CAPTION, 0, 0, 160, 80,
                                               0, 0, 0);
    gui_show_window(first, GUI_SW_SHOWNORMAL);
    // Both records must be reachable from the job table: the job's top leads to w, and w leads on
    // to older.
    w.older.window = &older;
    cur_window = &w;
    job_slot job{};
    job.top.window = &w;
    job_slot* saved = job_table[0];
    job_table[0] = &job;

    // The message goes to the older window, yet it is w, the current one, that becomes the icon.
    // In win_state 1 stands for an icon, 2 for hidden and 0 for shown.
    QuaxWndProc(first, GUI_WM_SIZE, GUI_SIZE_MINIMIZED, 0);
    EXPECT_TRUE(gui_is_iconic(h));
    EXPECT_FALSE(gui_is_visible(first));
    EXPECT_EQ(w.win_state, 1);
    EXPECT_EQ(older.win_state, 2);
    EXPECT_EQ(win_find_by_handle(first), &older);

    // A result of 0 to this message refuses the opening, so the system leaves the icon as it is.
    EXPECT_EQ(QuaxWndProc(first, GUI_WM_QUERYOPEN, 0, 0), 0) << "the older icon stays closed";
    EXPECT_EQ(gui_get_active_window(), h);
    EXPECT_EQ(w.win_state, 0);
    // A current window that the program hid comes back when it is activated.
    w.win_state = 2;
    gui_show_window(h, GUI_SW_HIDE);
    QuaxWndProc(h, GUI_WM_ACTIVATE, 1, 0);
    EXPECT_EQ(w.win_state, 0);
    EXPECT_TRUE(gui_is_visible(h));
    job_table[0] = saved;
}

TEST_F(WndProc, CompactingMarksMemoryLow) {
    // Clearing the state first means that memory_low can only come from the compact message; it is
    // cleared again afterwards because the state is global.
    interpreter_state = 0;
    keys("compact", 0);
    while (win_pump_message()) {
    }
    EXPECT_TRUE(state_has(memory_low));
    interpreter_state = 0;
}

} // namespace
