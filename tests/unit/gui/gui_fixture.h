// A headless window system for each test, with one window class whose procedure records every
// message it receives.
#pragma once
#include "platform/gui/gui.h"
#include "platform/gui/gui_headless.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

struct seen_msg {
    gui_handle hwnd;
    uint16_t message;
    uint16_t wparam;
    uint32_t lparam;
};

inline std::vector<seen_msg> seen;
inline long query_open_answer = 1;

inline long recording_proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    seen.push_back({hwnd, message, wparam, lparam});
    if (message == GUI_WM_QUERYOPEN) return query_open_answer;
    if (message == GUI_WM_PAINT || message == GUI_WM_ACTIVATE || message == GUI_WM_SYSCHAR)
        return gui_def_window_proc(hwnd, message, wparam, lparam);
    return 0;
}

class Gui : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("QUAX_KEYS");
        unsetenv("QUAX_SCREEN");
        ASSERT_TRUE(gui_open_backend("headless"));
        gui_class c;
        c.name = "Quax";
        c.style = GUI_CS_HREDRAW | GUI_CS_VREDRAW | GUI_CS_CLASSDC;
        c.proc = recording_proc;
        gui_register_class(c);
        gui_class d = c;
        d.name = "QuaxDbl";
        d.style = GUI_CS_DBLCLKS;
        gui_register_class(d);
        seen.clear();
        query_open_answer = 1;
    }
    void TearDown() override { gui_close(); }

    // A shown top-level window of cols by rows cells (8 by 16 pixels each).
    gui_handle window(const char* title, int cols = 20, int rows = 5, gui_handle menu = 0,
                      const char* cls = "Quax") {
        int h = rows * 16 + (menu ? gui_system_metric(GUI_SM_CYMENU) : 0);
        gui_handle w = gui_create_window(cls, title, GUI_WS_CAPTION | GUI_WS_SYSMENU, 0, 0,
                                         cols * 8, h, 0, menu, 0);
        gui_show_window(w, GUI_SW_SHOWNORMAL);
        return w;
    }

    // Dispatches everything waiting (the key script plays one command each time the queue runs
    // dry) and answers what the window procedures saw from then on.
    std::vector<seen_msg> pump() {
        seen.clear();
        gui_msg m;
        while (gui_peek_message(&m, true)) {
            gui_translate_message(&m);
            gui_dispatch_message(&m);
        }
        return seen;
    }

    static std::vector<seen_msg> only(const std::vector<seen_msg>& all,
                                      std::initializer_list<uint16_t> kinds) {
        std::vector<seen_msg> out;
        for (auto& m : all)
            for (uint16_t k : kinds)
                if (m.message == k) out.push_back(m);
        return out;
    }
};
