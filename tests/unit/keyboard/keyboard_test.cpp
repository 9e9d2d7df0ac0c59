// The keyboard buffer and key names, and the quaxdos poll: BIOS keys, Ctrl-Break and the mouse
// driver, fed by the headless PC's key script.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "core/arena.h"
#include "core/cache.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "platform/os/clock.h"
#include "tests/unit/pc/pc_fixture.h"
#include "window/keyboard.h"
#include "window/window.h"

namespace {

std::string name_of(uint16_t key) {
    char name[32];
    kbd_key_name(key, name);
    return name;
}

struct Keyboard : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        static bool caches = false;
        if (!caches) {
            int here = 0;
            mem_init_figures(&here); // so that the memory check at each wait does not flush
            cache_init();
            caches = true;
        }
        kbd_flush();
        pending_key = 0;
        job_free_all();
        job_select(0);
    }
    void TearDown() override {
        kbd_restore_break();
        kbd_flush();
        pending_key = 0;
        cur_window = nullptr;
        job_free_all();
    }
    // Polls as the key wait does until n keys came (or a great many polls found none).
    std::vector<uint16_t> keys(size_t n) {
        std::vector<uint16_t> got;
        for (int polls = 0; got.size() < n && polls < 100000; polls++) {
            kbd_poll();
            if (pending_key) got.push_back(pending_key), pending_key = 0;
            while (uint16_t k = kbd_pop_key()) got.push_back(k);
        }
        return got;
    }
};

// --- Names ---------------------------------------------------------------------------------------

TEST(KeyNames, CodesAndNamesBothWays) {
    struct row {
        uint16_t code;
        const char* name;
        int back = -1;  // what the name gives; -1: the code itself
    };
    const row rows[] = {
        {645, "alt_x_key"},         {24, "ctrl_x_key"},         {13, "enter_key"},
        {732, "ctrl_page_up_key"},  {719, "ctrl_home_key"},     {687, "shift_f4_key"},
        {704, "alt_f1_key"},        {615, "back_tab_key"},      {32, "space_bar"},
        {803, "left_mouse_dclick"}, {813, "ctrl_break_key"},    {659, "f1_key"},
        {668, "f10_key"},           {27, "esc_key"},            {65, "A_key"},
        {97, "a_key"},              {733, "f11_key"},           {740, "alt_f12_key"},
        {10, "ctrl_enter_key"},     {127, "ctrl_backspace_key"}, {29, "ctrl_]_key"},
        {28, "ctrl_\\_key"},        {720, "alt_1_key"},         {729, "alt_0_key"},         {601, "alt_esc_key"},
        {800, "left_mouse_button"}, {672, "up_arrow_key"},      {741, "ctrl_up_arrow_key"},
        {616, "alt_q_key"},         {638, "alt_l_key"},         {650, "alt_m_key"},
        // Names that two rows share: the name goes to the first row with a code for it.
        {766, "alt_enter_key"},     {728, "alt_9_key"},         {31, "ctrl_-_key", 742},
        {674, "alt_-_key", 730},
        // The modifier bits of quaxwin: shift is dropped for a character, kept for a key.
        {'x' | 0x4000, "alt_x_key", 645},         {1 | 0x8000, "ctrl_a_key", 1},
        {671 | 0x2000, "shift_home_key", 0}, // the table has no Shift-Home    {'A' | 0x2000, "A_key", 65},
        {659 | 0x4000, "alt_f1_key", 704},        {9 | 0x2000, "back_tab_key", 615},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(name_of(r.code), r.name);
        EXPECT_EQ(name_to_key(r.name), r.back >= 0 ? r.back : r.code);
    }
    EXPECT_EQ(name_to_key("ALT_X_KEY"), 645);
    EXPECT_EQ(name_to_key("Esc_key"), 27);
    EXPECT_EQ(name_to_key("ctrl_@_key"), 603);
}

TEST(KeyNames, UnknownNamesAndSignsWithoutACodeGiveNone) {
    // Ctrl and shift make codes of letters only: a digit has no Ctrl or Shift code of its own.
    for (const char* name : {"ctrl_1_key", "shift_1_key", "no_such_key", "f13_key", "break_key", ""})
        EXPECT_EQ(name_to_key(name), 0) << name;
    EXPECT_EQ(name_to_key(nullptr), 0);
}

// Every key the headless PC's script can type comes back with the name the script gave.
TEST_F(Keyboard, ScriptKeysComeBackByTheirNames) {
    const std::vector<std::string> names = {
        "esc_key", "enter_key", "tab_key", "back_tab_key", "backspace_key", "space_bar",
        "up_arrow_key", "down_arrow_key", "left_arrow_key", "right_arrow_key", "home_key",
        "end_key", "page_up_key", "page_down_key", "ins_key", "del_key", "f1_key", "f10_key",
        "f11_key", "f12_key", "shift_f4_key", "ctrl_f5_key", "alt_f6_key", "ctrl_page_up_key",
        "ctrl_home_key", "alt_home_key", "ctrl_up_arrow_key", "alt_x_key", "alt_a_key",
        "alt_1_key", "alt_0_key", "alt_-_key", "ctrl_a_key", "ctrl_z_key", "ctrl_enter_key",
        "alt_enter_key", "ctrl_backspace_key", "ctrl_]_key", "ctrl_\\_key", "a_key", "A_key",
        "1_key", "shift_f11_key", "alt_f12_key"};
    std::string script;
    for (const std::string& n : names) script += n + " ";
    pc_test_start(script.c_str());
    const std::vector<uint16_t> got = keys(names.size());
    ASSERT_EQ(got.size(), names.size());
    for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(name_of(got[i]), names[i]) << got[i];
}

// --- The buffer ----------------------------------------------------------------------------------

TEST_F(Keyboard, TheBufferKeepsItsOrderAndGrowsByTen) {
    for (uint16_t k = 1; k <= 25; k++) {
        kbd_push_key(k);
        EXPECT_EQ(kbd_capacity, (k + 9) / 10 * 10) << k;
    }
    kbd_push_front(500);
    EXPECT_EQ(kbd_last_pushed, 500);
    EXPECT_EQ(kbd_poll(), 500) << "the first key, not taken";
    EXPECT_EQ(kbd_pop_key(), 500);
    for (uint16_t k = 1; k <= 25; k++) ASSERT_EQ(kbd_pop_key(), k);
    EXPECT_EQ(kbd_pop_key(), 0);
    EXPECT_EQ(kbd_capacity, 30) << "kept until the buffer is flushed";
    kbd_push_key(7);
    kbd_flush();
    EXPECT_EQ(kbd_count, 0);
    EXPECT_EQ(kbd_capacity, 0);
    EXPECT_EQ(keyboard_buffer, nullptr);
}

TEST_F(Keyboard, WhileTheGuardIsSetNothingIsSeen) {
    kbd_push_key('a');
    kbd_guard = 1;
    EXPECT_EQ(kbd_poll(), 0);
    EXPECT_EQ(kbd_pop_key(), 0);
    kbd_flush();
    EXPECT_EQ(kbd_count, 1) << "a flush waits for the guard too";
    kbd_guard = 0;
    EXPECT_EQ(kbd_pop_key(), 'a');
}

TEST_F(Keyboard, ThePendingKeyComesFirstAndAPutZeroIsNoKey) {
    kbd_push_key(0); // what Kbd:Put of an unknown name pushes
    EXPECT_EQ(kbd_poll(), 0);
    kbd_push_key('b');
    pending_key = KEY_BREAK;
    EXPECT_EQ(kbd_poll(), KEY_BREAK);
    EXPECT_EQ(kbd_wait_key(), KEY_BREAK);
    EXPECT_EQ(kbd_wait_key(), 'b') << "the 0 before it is passed over";
}

TEST_F(Keyboard, ASecondPressSoonAfterIsADoublePress) {
    pc_test_start();
    EXPECT_EQ(kbd_mouse_key(1), 800);
    EXPECT_EQ(kbd_mouse_key(1), 800) << "held: no double press";
    EXPECT_EQ(kbd_mouse_key(0), 0);
    os_clock_wait(39);
    EXPECT_EQ(kbd_mouse_key(1), 803);
    kbd_mouse_key(0);
    os_clock_wait(10);
    EXPECT_EQ(kbd_mouse_key(2), 801) << "timed from the first press, which stays the last";
    kbd_mouse_key(0);
    os_clock_wait(41);
    EXPECT_EQ(kbd_mouse_key(4), 802);
}

// A long wait does the idle work: memory flushed once when nothing is left to write out, and
// again after 2400 hundredths more.
TEST_F(Keyboard, ALongWaitFlushesMemoryTwice) {
    pc_test_start("wait 500 \"y\"");
    int32_t flushes = cache_flush_count;
    EXPECT_EQ(kbd_wait_key(), 'y');
    EXPECT_EQ(cache_flush_count, flushes) << "a short wait does none";
    pc_test_start("wait 3000 \"x\"");
    flushes = cache_flush_count;
    EXPECT_EQ(kbd_wait_key(), 'x');
    EXPECT_EQ(cache_flush_count, flushes + 2);
}

// --- The quaxdos poll ----------------------------------------------------------------------------

TEST_F(Keyboard, KeysTypedAheadEnterTheBufferInOrder) {
    pc_test_start("{ \"abc\" f1_key }");
    kbd_install_break();
    while (kbd_count < 4) kbd_poll();
    EXPECT_EQ(kbd_pop_key(), 'a');
    EXPECT_EQ(kbd_pop_key(), 'b');
    EXPECT_EQ(kbd_pop_key(), 'c');
    EXPECT_EQ(kbd_pop_key(), 659);
}

TEST_F(Keyboard, CtrlBreakDropsTheKeysBeforeItInTheProgramsJobOnly) {
    pc_test_start("{ \"ab\" break } \"c\" { \"de\" break } \"f\"");
    kbd_install_break();
    EXPECT_EQ(keys(2), (std::vector<uint16_t>{KEY_BREAK, 'c'}));
    job_select(1); // the debugger's job: the break is dropped with the keys
    EXPECT_EQ(keys(1), std::vector<uint16_t>{'f'});
    job_select(0);
}

TEST_F(Keyboard, WithoutAWindowTheEscapeWaitReadsTheConsoleAndDropsTheRest) {
    pc_test_start("{ esc_key \"ab\" } \"c\" { \"x\" esc_key }");
    EXPECT_TRUE(win_wait_escape());
    EXPECT_EQ(keys(1), std::vector<uint16_t>{'c'}) << "what was typed with the Esc is gone";
    EXPECT_FALSE(win_wait_escape());
}

TEST_F(Keyboard, TheBreakHandlersAreGivenBack) {
    pc_test_start("break \"x\"");
    kbd_install_break();
    kbd_restore_break();
    EXPECT_EQ(pc_break_get_vector(pc_vector_break), nullptr);
    EXPECT_EQ(keys(1), std::vector<uint16_t>{'x'}) << "without a handler the break is dropped";
}

TEST_F(Keyboard, AHeldButtonGivesItsKeyAtEveryPollAndAQuickReleaseAndPressADoublePress) {
    ini_flags |= INI_MOUSE;
    pc_test_start("press 5 10 wait 3 release wait 1 press 5 10 wait 3 release wait 100 esc_key");
    mse_reset();
    kbd_mouse_key(0);
    os_clock_wait(100); // no press of an earlier test is near
    std::vector<uint16_t> got = keys(12);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 27);
    got.pop_back();
    // Held through three polls, released, and pressed again within 40 hundredths.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front(), 800);
    EXPECT_NE(std::find(got.begin(), got.end(), 803), got.end());
    for (uint16_t k : got) EXPECT_TRUE(k == 800 || k == 803) << k;
}

TEST_F(Keyboard, WithoutTheMouseFlagNoMouseKeyComes) {
    ini_flags &= static_cast<uint16_t>(~INI_MOUSE);
    pc_test_start("click 5 10 wait 5 \"z\"");
    mse_reset();
    EXPECT_EQ(keys(1), std::vector<uint16_t>{'z'});
    ini_flags |= INI_MOUSE;
}

TEST_F(Keyboard, TheMouseOverTheFirstTextCellIsRowOneColumnOne) {
    ini_flags |= INI_MOUSE;
    pc_test_start("move 6 11");
    mse_reset();
    keys(1); // plays the move
    window_record w{};
    w.row = 6, w.col = 11, w.len = 5, w.wid = 20;
    cur_window = &w;
    mse_position();
    EXPECT_EQ(mouse_row, 1);
    EXPECT_EQ(mouse_col, 1);
    w.menu_rows = 1;
    mse_position();
    EXPECT_EQ(mouse_row, 0) << "a menu row above the text";
    cur_window = nullptr;
}

// The driver reports a click once: a position read (the mouse hidden around drawing) that finds
// it down does not make the button poll miss it.
TEST_F(Keyboard, AClickFoundByAPositionReadIsNotLost) {
    ini_flags |= INI_MOUSE;
    pc_test_start("{ \"a\" } click 7 12 wait 10 \"b\"");
    mse_reset();
    kbd_mouse_key(0);
    os_clock_wait(100);
    window_record w{};
    w.row = 6, w.col = 11, w.len = 5, w.wid = 20;
    cur_window = &w;
    // While "a" waits in the buffer the buttons are not polled; the click comes meanwhile and
    // is found by the position reads of drawing.
    for (int i = 0; i < 200; i++) {
        kbd_poll();
        mse_position();
    }
    EXPECT_EQ(mouse_row, 2);
    std::vector<uint16_t> got;
    for (int i = 0; i < 100000 && got.size() < 3; i++) {
        if (uint16_t k = kbd_pop_key()) got.push_back(k);
        kbd_poll();
    }
    // The buttons are taken only with the buffer empty: the click comes after what was typed.
    EXPECT_EQ(got, (std::vector<uint16_t>{'a', 'b', 800}));
    cur_window = nullptr;
}

} // namespace
