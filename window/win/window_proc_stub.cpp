// Stand-in for the window procedure of the language windows until it is built. It does the least
// that lets a window show its cells: a new window takes its handle, the caret follows the focus,
// and a paint request draws the invalid cells and the message line from the window's buffers.
// Keys, mouse, commands and close requests go to the default procedure. Weak, so the real
// procedure replaces it.
#include "core/job.h"
#include "window/display.h"
#include "window/win/display.h"
#include "window/wtext.h"

// The language window that a display window shows, searched through both jobs' windows in memory.
static window_record* win_stub_find(gui_handle hwnd) {
    for (job_slot* job : job_table)
        for (window_record* w = job ? job->top.window : nullptr; w; w = w->older.window)
            if (w->hwnd == hwnd) return w;
    if (cur_window && cur_window->hwnd == hwnd) return cur_window;
    return nullptr;
}

static void win_stub_paint(gui_handle hwnd) {
    window_record* w = win_stub_find(hwnd);
    if (!w) {
        gui_def_window_proc(hwnd, GUI_WM_PAINT, 0, 0);
        return;
    }
    gui_rect r;
    w->paint_dc = gui_begin_paint(hwnd, &r);
    if ((w->flags & WIN_SHOWN) && !(w->win_state & 3)) {
        const int16_t top = static_cast<int16_t>(r.top > 0 ? r.top / cell_height : 0);
        const int16_t left = static_cast<int16_t>(r.left > 0 ? r.left / cell_width : 0);
        win_repaint_region(top, left, static_cast<int16_t>((r.bottom - r.top) / cell_height + 2),
                           static_cast<int16_t>((r.right - r.left) / cell_width + 2), w);
        win_draw_message(1, w->message, w);
    }
    w->paint_dc = 0;
    gui_end_paint(hwnd);
}

[[gnu::weak]] long QuaxWndProc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    switch (message) {
    case GUI_WM_CREATE:
        if (cur_window) cur_window->hwnd = hwnd;
        return 0;
    case GUI_WM_SETFOCUS: disp_focus_caret(true); return 0;
    case GUI_WM_KILLFOCUS: disp_focus_caret(false); return 0;
    case GUI_WM_PAINT: win_stub_paint(hwnd); return 0;
    default: return gui_def_window_proc(hwnd, message, wparam, lparam);
    }
}
