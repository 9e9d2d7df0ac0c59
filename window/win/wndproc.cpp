// The window procedure of every language window, the two message pumps and the translation of
// key and mouse messages into key codes.
//
// Messages reach QuaxWndProc only while the program dispatches them (win_pump_message,
// win_wait_message, or a call that sends messages), so interpreter code run from a command here
// runs nested inside whatever pump dispatched it. Key messages become key codes in the keyboard
// buffer: the keys without a character on their key-down message, the characters on their
// character message, with the modifier bits 0x2000 shift, 0x4000 alt and 0x8000 ctrl. A close
// request never closes a window: it becomes a key for the program to decide on.
#include "core/job.h"
#include "core/runstate.h"
#include "platform/gui/gui.h"
#include "window/display.h"
#include "window/field.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/swap.h"
#include "window/win/display.h"
#include "window/win/message_wait.h"
#include "window/win/wndproc.h"
#include "window/window.h"
#include "window/wtext.h"


uint8_t shift_held = 0, ctrl_held = 0, caps_held = 0, numlock_held = 0;

namespace {

constexpr uint32_t ALT_DOWN = GUI_KEY_ALT;

// Keys without a character: the virtual key and its code (600 + the BIOS scan code).
struct vk_code {
    uint16_t vk, code;
};
constexpr vk_code vk_codes[] = {
    {GUI_VK_LBUTTON, 800}, {GUI_VK_RBUTTON, 801}, {GUI_VK_MBUTTON, 802},
    {GUI_VK_PRIOR, 673},   {GUI_VK_NEXT, 681},    {GUI_VK_END, 679},     {GUI_VK_HOME, 671},
    {GUI_VK_LEFT, 675},    {GUI_VK_UP, 672},      {GUI_VK_RIGHT, 677},   {GUI_VK_DOWN, 680},
    {GUI_VK_INSERT, 682},  {GUI_VK_DELETE, 683},  {GUI_VK_HELP, 659},    {GUI_VK_F11, 733},
    {GUI_VK_F12, 734},
};

uint8_t* held_flag(uint16_t vk) {
    switch (vk) {
    case GUI_VK_SHIFT: return &shift_held;
    case GUI_VK_CONTROL: return &ctrl_held;
    case GUI_VK_CAPITAL: return &caps_held;
    case GUI_VK_NUMLOCK: return &numlock_held;
    default: return nullptr;
    }
}

// A modifier whose key-up went to another program would stay down for good: the flags are
// forgotten whenever the focus moves.
void forget_held() { shift_held = ctrl_held = caps_held = numlock_held = 0; }

uint16_t with_modifiers(uint16_t code, uint32_t lparam) {
    if (shift_held) code |= KEY_SHIFT_BIT;
    if (caps_held) code ^= KEY_SHIFT_BIT;
    if (lparam & ALT_DOWN) code |= KEY_ALT_BIT;
    if (ctrl_held) code |= KEY_CTRL_BIT;
    return code;
}

gui_handle hwnd_of(const window_record* w) { return static_cast<gui_handle>(w->hwnd); }

void paint(gui_handle hwnd) {
    window_record* w = win_find_by_handle(hwnd);
    if (!w) {
        gui_def_window_proc(hwnd, GUI_WM_PAINT, 0, 0);  // validates, so no request repeats
        return;
    }
    gui_rect r;
    w->paint_dc = gui_begin_paint(hwnd, &r);
    if ((w->flags & WIN_SHOWN) && !(w->win_state & 3) && cell_width > 0 && cell_height > 0) {
        const int16_t top = static_cast<int16_t>(r.top > 0 ? r.top / cell_height : 0);
        const int16_t left = static_cast<int16_t>(r.left > 0 ? r.left / cell_width : 0);
        win_repaint_region(top, left, static_cast<int16_t>((r.bottom - r.top) / cell_height + 2),
                           static_cast<int16_t>((r.right - r.left) / cell_width + 2), w);
        win_draw_message(1, w->message, w);
    }
    w->paint_dc = 0;
    gui_end_paint(hwnd);
}

void command(gui_handle hwnd, uint16_t id, uint32_t lparam) {
    disp_show_cursor(false);
    if (menu_wm_command(static_cast<int16_t>(id))) win_load_current();
    fld_wm_command(static_cast<gui_handle>(lparam & 0xFFFF));
    window_record* w = cur_window;
    if (!w) return;
    if (hwnd_of(w) == hwnd) gui_post_message(hwnd, GUI_WM_ACTIVATE, 1, 0);
    if (w->flags & WIN_FIELDS_DIRTY) {
        inp_finish();
        fld_refresh_all();
    }
}

void size(gui_handle hwnd, uint16_t kind) {
    if (kind == GUI_SIZE_MINIMIZED) {
        win_minimise_all();
    } else if (kind == GUI_SIZE_MAXIMIZED) {
        gui_post_message(hwnd, GUI_WM_SIZE, GUI_SIZE_RESTORED, 0);
    } else {
        if (cur_window) cur_window->win_state &= static_cast<uint8_t>(~1);
        // A window keeps its cell size: a user who resizes it sees it spring back.
        gui_rect r;
        if (window_record* w = win_find_by_handle(hwnd); w && gui_get_window_rect(hwnd, &r)) {
            if (r.right - r.left != w->pixel_width || r.bottom - r.top != w->pixel_height)
                gui_move_window(hwnd, r.left, r.top, w->pixel_width, w->pixel_height, true);
        }
    }
}

void button_down(uint16_t buttons) {
    window_record* w = cur_window;
    if (!w) return;
    if (buttons & GUI_MK_LBUTTON) mouse_buttons = 1;
    else if (buttons & GUI_MK_RBUTTON) mouse_buttons = 2;
    else if (buttons & GUI_MK_MBUTTON) mouse_buttons |= 4;
    else return;
    kbd_push_key(kbd_mouse_key(mouse_buttons));
    gui_set_capture(hwnd_of(w));
}

void button_up() {
    if (mouse_buttons) {
        mouse_buttons = 0;
        kbd_mouse_key(0);  // the release, for telling a double press
    }
    gui_release_capture();
}

void double_click(uint16_t buttons) {
    if (!cur_window) return;
    if (buttons & GUI_MK_LBUTTON) kbd_push_key(803);
    else if (buttons & GUI_MK_RBUTTON) kbd_push_key(804);
    else if (buttons & GUI_MK_MBUTTON) kbd_push_key(805);
}

} // namespace

// --- Key translation -----------------------------------------------------------------------------

bool wm_key_down(uint16_t vk, uint32_t lparam) {
    if (uint8_t* flag = held_flag(vk)) {
        *flag = 1;
        return true;
    }
    if (vk == GUI_VK_CANCEL) {
        // Ctrl-Break: the next poll returns it; the Ctrl-C character after it is dropped.
        pending_key = KEY_BREAK;
        kbd_last_pushed = KEY_BREAK;
        return true;
    }
    if (vk == GUI_VK_F4 && (lparam & ALT_DOWN) && cur_window) {
        gui_send_message(hwnd_of(cur_window), GUI_WM_CLOSE, 0, 0);
        return true;
    }
    uint16_t code = 0;
    if (vk >= GUI_VK_F1 && vk <= GUI_VK_F10) code = static_cast<uint16_t>(659 + (vk - GUI_VK_F1));
    for (const vk_code& k : vk_codes)
        if (k.vk == vk) code = k.code;
    if (!code) return false;
    if (code < KEY_MOUSE_LEFT) code = with_modifiers(code, lparam);
    kbd_push_key(code);
    return true;
}

bool wm_key_up(uint16_t vk) {
    uint8_t* flag = held_flag(vk);
    if (!flag) return false;
    *flag = 0;
    return true;
}

bool wm_char(uint8_t ch, uint32_t lparam) {
    if (kbd_last_pushed == KEY_BREAK && ch == 3 && ctrl_held) {
        kbd_last_pushed = 0;
        return true;
    }
    if ((lparam & ALT_DOWN) && menu_is_bar_hot_letter(ch)) return false;  // the menu opens
    uint16_t code = with_modifiers(ch, lparam);
    // Shift-Tab is the back tab, as the BIOS gives it: never the character 9 with shift.
    if (ch == 9 && (code & KEY_SHIFT_BIT)) code = static_cast<uint16_t>(KEY_BACK_TAB | (code & 0xC000));
    kbd_push_key(code);
    return true;
}

// --- The window procedure ------------------------------------------------------------------------

long QuaxWndProc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    if (!cur_window) win_select();
    window_record* w = cur_window;
    switch (message) {
    case GUI_WM_CREATE:
        if (w) w->hwnd = hwnd;
        [[fallthrough]];
    case GUI_WM_SETFOCUS:
        forget_held();
        if (w && hwnd_of(w) != hwnd) gui_post_message(hwnd_of(w), GUI_WM_ACTIVATE, 1, 0);
        else disp_focus_caret(true);
        return 0;
    case GUI_WM_KILLFOCUS:
        forget_held();
        disp_focus_caret(false);
        return 0;
    case GUI_WM_ACTIVATE:
        if (w) {
            if (lparam >> 16) w->win_state &= static_cast<uint8_t>(~1);
            if (hwnd_of(w) == hwnd && (w->win_state & 3)) {
                w->win_state &= static_cast<uint8_t>(~3);
                gui_show_window(hwnd, GUI_SW_RESTORE);
            }
        }
        return gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_SIZE:
        size(hwnd, wparam);
        return gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_QUERYOPEN:
        if (w && hwnd_of(w) != hwnd) {
            w->win_state &= static_cast<uint8_t>(~1);
            gui_set_active_window(hwnd_of(w));
            return 0;
        }
        return gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_PAINT:
        paint(hwnd);
        return 0;
    case GUI_WM_CLOSE:
    case GUI_WM_QUIT:
        kbd_push_key(w && w->number == 0 ? KEY_ALT_X : KEY_ESC);
        return 0;
    case GUI_WM_COMPACTING:
        state_set(memory_low);
        return gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_KEYDOWN:
    case GUI_WM_SYSKEYDOWN:
        return wm_key_down(wparam, lparam) ? 0 : gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_KEYUP:
    case GUI_WM_SYSKEYUP:
        return wm_key_up(wparam) ? 0 : gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_CHAR:
    case GUI_WM_SYSCHAR:
        return wm_char(static_cast<uint8_t>(wparam), lparam)
                   ? 0
                   : gui_def_window_proc(hwnd, message, wparam, lparam);
    case GUI_WM_COMMAND:
        command(hwnd, wparam, lparam);
        return 0;
    case GUI_WM_LBUTTONDOWN:
    case GUI_WM_RBUTTONDOWN:
    case GUI_WM_MBUTTONDOWN:
        button_down(wparam);
        return 0;
    case GUI_WM_LBUTTONUP:
    case GUI_WM_RBUTTONUP:
    case GUI_WM_MBUTTONUP:
        button_up();
        return 0;
    case GUI_WM_LBUTTONDBLCLK:
    case GUI_WM_RBUTTONDBLCLK:
    case GUI_WM_MBUTTONDBLCLK:
        double_click(wparam);
        return 0;
    default:
        return gui_def_window_proc(hwnd, message, wparam, lparam);
    }
}

// --- Finding and minimising windows --------------------------------------------------------------

window_record* win_find_by_handle(gui_handle hwnd) {
    for (job_slot* job : job_table) {
        if (!job) continue;
        for (window_link* link = &job->top; link;) {
            window_record* w = win_swap_in(link);
            if (!w) break;
            if (w->hwnd == hwnd) return w;
            link = &w->older;
        }
    }
    // A window being made is current before it is linked into its job.
    return cur_window && cur_window->hwnd == hwnd ? cur_window : nullptr;
}

// Oldest first: the current window (every window when there is none) becomes an icon without
// being activated, every other window is hidden.
void win_minimise_chain(window_record* w) {
    if (!w) return;
    win_minimise_chain(win_swap_in(&w->older));
    if (!cur_window || w == cur_window) {
        gui_show_window(hwnd_of(w), GUI_SW_SHOWMINNOACTIVE);
        w->win_state |= 1;
    } else {
        gui_show_window(hwnd_of(w), GUI_SW_HIDE);
        w->win_state |= 2;
    }
}

void win_minimise_all() {
    for (int j : {1, 0})
        if (job_table[j]) win_minimise_chain(win_swap_in(&job_table[j]->top));
}

// --- The pumps -----------------------------------------------------------------------------------

bool win_pump_message() {
    gui_msg m;
    if (!gui_peek_message(&m, true)) return false;
    gui_translate_message(&m);
    gui_dispatch_message(&m);
    return true;
}

bool win_wait_message() {
    gui_msg m;
    if (!gui_get_message(&m)) return false;
    gui_translate_message(&m);
    gui_dispatch_message(&m);
    return true;
}
