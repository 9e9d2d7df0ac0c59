// Windows, text runs in colour, scrolling, paint requests, the caret, activation and focus on
// the headless display.
#include "gui_fixture.h"

namespace {

constexpr gui_colour grey = gui_rgb(0xAA, 0xAA, 0xAA), white = gui_rgb(0xFF, 0xFF, 0xFF);

void put(gui_handle w, int row, int col, const char* text, int fg, gui_colour fg_rgb, int bg,
         gui_colour bg_rgb) {
    gui_handle dc = gui_get_dc(w);
    gui_set_text_color(dc, gui_palette_colour(fg, fg_rgb));
    gui_set_bk_color(dc, gui_palette_colour(bg, bg_rgb));
    gui_text_out(dc, col * 8, row * 16, reinterpret_cast<const uint8_t*>(text), int(strlen(text)));
    gui_release_dc(w, dc);
}

} // namespace

TEST_F(Gui, MetricsGiveTheGridOfTheHeadlessScreen) {
    gui_text_metrics tm;
    gui_font_metrics(&tm);
    EXPECT_EQ(tm.ave_char_width, 8);
    EXPECT_EQ(tm.height + tm.external_leading + 2, 16); // with the display's line gap
    EXPECT_EQ(gui_system_metric(GUI_SM_CXSCREEN) / 8, 80);
    EXPECT_EQ(gui_system_metric(GUI_SM_CYSCREEN) / 16, 25);
    // No frame of our own: 2 * frame + caption - 1 adds nothing to a window's size.
    EXPECT_EQ(2 * gui_system_metric(GUI_SM_CYFRAME) + gui_system_metric(GUI_SM_CYCAPTION) - 1, 0);
    EXPECT_EQ(gui_system_metric(GUI_SM_CXFRAME), 0);
}

TEST_F(Gui, CreatingAndShowingAWindowSendsItsLifeMessages) {
    gui_handle w = gui_create_window("Quax", "Hello", GUI_WS_CAPTION, 8, 16, 160, 80, 0, 0, 0);
    ASSERT_NE(w, 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, GUI_WM_CREATE);
    EXPECT_FALSE(gui_is_visible(w));
    seen.clear();
    gui_show_window(w, GUI_SW_SHOWNORMAL);
    auto life = only(seen, {GUI_WM_SIZE, GUI_WM_ACTIVATE, GUI_WM_SETFOCUS});
    ASSERT_EQ(life.size(), 3u);
    EXPECT_EQ(life[0].message, GUI_WM_SIZE);
    EXPECT_EQ(life[0].lparam, 160u | 80u << 16);
    EXPECT_EQ(life[1].message, GUI_WM_ACTIVATE);
    EXPECT_EQ(life[1].wparam, 1);
    EXPECT_EQ(life[2].message, GUI_WM_SETFOCUS);
    EXPECT_EQ(gui_get_active_window(), w);
    EXPECT_EQ(gui_get_focus(), w);
    gui_rect r;
    gui_get_window_rect(w, &r);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.bottom, 96);
    EXPECT_EQ(gui_get_window_text(w), "Hello");
    EXPECT_NE(gui_headless_dump().find("window 1 \"Hello\" 20x5 at 8,16 shown active focus"),
              std::string::npos);
    // The first paint request erases the client area to white.
    auto paints = only(pump(), {GUI_WM_PAINT});
    EXPECT_EQ(paints.size(), 1u);
    EXPECT_EQ(gui_headless_attrs(w, 0), std::string(20, '\x70'));

    seen.clear();
    EXPECT_TRUE(gui_destroy_window(w));
    EXPECT_EQ(only(seen, {GUI_WM_DESTROY}).size(), 1u);
    EXPECT_FALSE(gui_is_window(w));
    EXPECT_EQ(gui_get_active_window(), 0);
    EXPECT_EQ(gui_create_window("NoSuchClass", "", 0, 0, 0, 8, 8, 0, 0, 0), 0);
}

TEST_F(Gui, TextRunsLandInCellsWithTheirColours) {
    gui_handle w = window("Colours");
    pump();
    put(w, 1, 2, "Blue", 15, white, 1, gui_rgb(0, 0, 0x88));
    put(w, 1, 6, "\xB3", 7, white, 8, grey); // a frame line, drawn again 2 pixels up and down
    gui_handle dc = gui_get_dc(w);
    gui_set_text_color(dc, gui_palette_colour(7, white));
    gui_set_bk_color(dc, gui_palette_colour(8, grey));
    gui_text_out(dc, 6 * 8, 16 - 2, reinterpret_cast<const uint8_t*>("\xB3"), 1);
    gui_text_out(dc, 6 * 8, 16 + 2, reinterpret_cast<const uint8_t*>("\xB3"), 1);
    gui_release_dc(w, dc);
    EXPECT_EQ(gui_headless_chars(w, 1).substr(0, 8), "  Blue\xB3 ");
    EXPECT_EQ(gui_headless_attrs(w, 1).substr(2, 5), "\x1F\x1F\x1F\x1F\x87");
    EXPECT_EQ(gui_headless_chars(w, 0), std::string(20, ' '));
    EXPECT_EQ(gui_headless_chars(w, 2), std::string(20, ' '));
    // Untagged colours dump as the first entry of the table with that value: white is 7.
    put(w, 3, 0, "x", 0, white, 0, gui_rgb(0, 0, 0));
    dc = gui_get_dc(w);
    gui_set_text_color(dc, white);
    gui_set_bk_color(dc, gui_rgb(0xFF, 0, 0));
    gui_text_out(dc, 8, 48, reinterpret_cast<const uint8_t*>("y"), 1);
    gui_release_dc(w, dc);
    EXPECT_EQ(gui_headless_attrs(w, 3).substr(1, 1), "\xC7");
    // Text past the right edge is cut; the dump shows characters as UTF-8 and attributes in hex.
    put(w, 4, 18, "long", 0, 0, 7, white);
    EXPECT_EQ(gui_headless_chars(w, 4).substr(18), "lo");
    std::string dump = gui_headless_dump();
    EXPECT_NE(dump.find("  Blue\xE2\x94\x82"), std::string::npos);
    EXPECT_NE(dump.find("70701F1F1F1F87"), std::string::npos);
}

TEST_F(Gui, ScrollingMovesTheRectangleAndAsksToPaintWhatItUncovered) {
    gui_handle w = window("Scroll", 10, 4);
    pump();
    for (int r = 0; r < 4; r++) put(w, r, 0, std::string(10, char('a' + r)).c_str(), 0, 0, 7, white);
    // Up by one row inside columns 2..7 of rows 0..2.
    gui_rect rect{2 * 8, 0, 8 * 8, 3 * 16};
    ASSERT_TRUE(gui_scroll_window(w, 0, -16, &rect, &rect));
    EXPECT_EQ(gui_headless_chars(w, 0), "aabbbbbbaa");
    EXPECT_EQ(gui_headless_chars(w, 1), "bbccccccbb");
    EXPECT_EQ(gui_headless_chars(w, 3), "dddddddddd");
    auto paints = only(pump(), {GUI_WM_PAINT});
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(gui_headless_chars(w, 2), "cc      cc"); // erased by the paint request
    // Down by more rows than the rectangle has: all of it is uncovered.
    for (int r = 0; r < 4; r++) put(w, r, 0, "0123456789", 0, 0, 7, white);
    gui_scroll_window(w, 0, 5 * 16, nullptr, nullptr);
    pump();
    EXPECT_EQ(gui_headless_chars(w, 0), std::string(10, ' '));
    EXPECT_EQ(gui_headless_chars(w, 3), std::string(10, ' '));
}

TEST_F(Gui, PaintRequestsComeAfterPostedMessagesAndOnlyOnce) {
    gui_handle w = window("Paint", 10, 4);
    pump();
    gui_rect r{8, 16, 24, 32};
    gui_invalidate_rect(w, &r, false);
    gui_rect r2{40, 40, 48, 48};
    gui_invalidate_rect(w, &r2, false); // unions with the first
    gui_post_message(w, GUI_WM_COMPACTING, 0, 0);
    gui_msg m;
    ASSERT_TRUE(gui_peek_message(&m, false));
    EXPECT_EQ(m.message, GUI_WM_COMPACTING);
    auto got = pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, GUI_WM_PAINT);
    EXPECT_FALSE(gui_peek_message(&m, false));
    // gui_update_window sends a due paint request at once; one that is not due is not sent.
    gui_invalidate_rect(w, nullptr, true);
    seen.clear();
    gui_update_window(w);
    EXPECT_EQ(only(seen, {GUI_WM_PAINT}).size(), 1u);
    seen.clear();
    gui_update_window(w);
    EXPECT_TRUE(seen.empty());
    // A hidden window gets no paint request until it is shown again.
    gui_show_window(w, GUI_SW_HIDE);
    gui_invalidate_rect(w, nullptr, true);
    EXPECT_TRUE(only(pump(), {GUI_WM_PAINT}).empty());
    gui_show_window(w, GUI_SW_SHOW);
    EXPECT_EQ(only(pump(), {GUI_WM_PAINT}).size(), 1u);
}

TEST_F(Gui, TheCaretIsShownWhileItsHideCountIsZero) {
    gui_handle w = window("Caret");
    EXPECT_TRUE(gui_create_caret(w, 8, 14));
    gui_set_caret_pos(3 * 8, 3 * 16 - 3); // the caret's top lies in its cell
    EXPECT_NE(gui_headless_dump().find("caret 2,3 hidden"), std::string::npos);
    gui_show_caret(w);
    EXPECT_NE(gui_headless_dump().find("caret 2,3 shown"), std::string::npos);
    gui_hide_caret(w);
    gui_hide_caret(w);
    gui_show_caret(w);
    EXPECT_NE(gui_headless_dump().find("caret 2,3 hidden"), std::string::npos);
    gui_show_caret(w);
    EXPECT_NE(gui_headless_dump().find("shown"), std::string::npos);
    gui_set_caret_blink_time(200);
    EXPECT_EQ(gui_get_caret_blink_time(), 200u);
    EXPECT_TRUE(gui_destroy_caret());
    EXPECT_EQ(gui_headless_dump().find("caret"), std::string::npos);
    EXPECT_FALSE(gui_show_caret(w));
}

TEST_F(Gui, ActivationAndFocusMoveBetweenWindows) {
    gui_handle a = window("A"), b = window("B");
    EXPECT_EQ(gui_get_active_window(), b);
    seen.clear();
    gui_set_active_window(a);
    auto moves = only(seen, {GUI_WM_ACTIVATE, GUI_WM_KILLFOCUS, GUI_WM_SETFOCUS});
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].hwnd, b); // deactivated first
    EXPECT_EQ(moves[0].wparam, 0);
    EXPECT_EQ(moves[1].hwnd, a);
    EXPECT_EQ(moves[1].wparam, 1);
    EXPECT_EQ(moves[2].message, GUI_WM_KILLFOCUS);
    EXPECT_EQ(moves[3].message, GUI_WM_SETFOCUS);
    EXPECT_EQ(moves[3].hwnd, a);
    EXPECT_EQ(gui_get_focus(), a);
    // Destroying the focus window tells it first; the newest other window is activated.
    seen.clear();
    gui_destroy_window(a);
    auto after = only(seen, {GUI_WM_KILLFOCUS, GUI_WM_DESTROY, GUI_WM_SETFOCUS});
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].message, GUI_WM_KILLFOCUS);
    EXPECT_EQ(after[0].hwnd, a);
    EXPECT_EQ(after[1].message, GUI_WM_DESTROY);
    EXPECT_EQ(after[2].hwnd, b);
    EXPECT_EQ(gui_get_active_window(), b);
    // Minimising reports the icon once; a second request changes nothing.
    seen.clear();
    gui_show_window(b, GUI_SW_SHOWMINNOACTIVE);
    gui_show_window(b, GUI_SW_SHOWMINNOACTIVE);
    auto sizes = only(seen, {GUI_WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wparam, GUI_SIZE_MINIMIZED);
    EXPECT_TRUE(gui_is_iconic(b));
    gui_show_window(b, GUI_SW_RESTORE);
    EXPECT_FALSE(gui_is_iconic(b));
    // Moving to a new size reports it; the same size does not.
    seen.clear();
    gui_move_window(b, 10, 10, 200, 100, true);
    gui_move_window(b, 20, 20, 200, 100, true);
    EXPECT_EQ(only(seen, {GUI_WM_SIZE}).size(), 1u);
}
