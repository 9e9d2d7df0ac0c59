// The quaxwin forms of the keyboard and the mouse: keys reach the buffer through the window
// procedure, so polling and waiting dispatch window messages; there are no break handlers, no
// BIOS keyboard and no mouse cursor of our own to hide.
#include <unistd.h>
#include <cstring>
#include "platform/gui/gui.h"
#include "window/keyboard.h"
#include "window/win/display.h"
#include "window/win/message_wait.h"
#include "window/window.h"

void kbd_install_break() {}
void kbd_restore_break() {}
void kbd_drain_device() {}

// Before the last idle stage a pass dispatches one message; after it the wait blocks in the
// queue. With real windows a pass that found nothing naps a little, so that a waiting program
// does not spin; the headless queue keeps its virtual time.
void kbd_wait_pass(bool last_stage_done) {
    // Keys come only through the window system's queue: a wait before any window opened it
    // opens it, so that even then the wait can end (a headless run ends with its key script).
    if (!*gui_backend_name()) gui_open();
    const win_user_wait user;
    if (last_stage_done) {
        win_wait_message();
        return;
    }
    if (!win_pump_message() && std::strcmp(gui_backend_name(), "x11") == 0) usleep(5000);
}

void kbd_pump_all() {
    const win_user_wait user;
    while (win_pump_message()) {
    }
}

// A held button gives its key at every poll, until its release arrives among the messages.
uint16_t kbd_poll() {
    if (kbd_guard) return 0;
    kbd_busy_check();
    if (mouse_buttons) {
        kbd_pump_all();
        if (mouse_buttons) pending_key = kbd_mouse_key(mouse_buttons);
    }
    return kbd_poll_result();
}

void mse_reset() {}
bool mse_hide(int16_t, int16_t, int16_t, int16_t) { return false; }
void mse_show(bool) {}

// The cell under the pointer counts from 1; the pixel row or column 0 counts as 0.
void mse_position() {
    window_record* w = cur_window;
    if (!w || cell_width <= 0 || cell_height <= 0) return;
    int x = 0, y = 0;
    if (!gui_get_cursor_pos(static_cast<gui_handle>(w->hwnd), &x, &y)) return;
    mouse_col = static_cast<int16_t>((x + cell_width - 1) / cell_width);
    mouse_row = static_cast<int16_t>((y + cell_height - 1) / cell_height);
}

// Waits for one key with the keyboard emptied before and after; true for Esc. Without a window
// there is nothing to take a key.
bool win_wait_escape() {
    win_select();
    if (!cur_window) return false;
    return kbd_wait_escape();
}
