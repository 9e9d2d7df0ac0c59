// The quaxdos forms of the keyboard and the mouse: the BIOS keyboard polled into the keyboard
// buffer, Ctrl-Break and Ctrl-C turned into the key 813 through our own break handler, and the
// mouse driver's text cursor, button keys and position, through the machine-level routines of
// core/machine.h (the break flag, BIOS read and peek, the driver reset).
#include "core/ini.h"
#include "core/job.h"
#include "core/machine.h"
#include "platform/pc/pc.h"
#include "window/keyboard.h"
#include "window/window.h"

namespace {

struct break_state {
    uint8_t checking;           // DOS break checking as found at start-up
    pc_handler ctrl_c, brk;     // the vectors 23h and 1Bh as found
    bool installed;
};
break_state breaks{};

struct mouse_state {
    uint8_t active;      // the driver answered and the INI flag Mouse is set
    int16_t hide_count;  // the driver's cursor shows while this is 0 or less
    int16_t buttons;     // the last button bits read
    int16_t unseen;      // buttons a position read found down, not yet taken as keys
    bool hidden_for_shell;
};
mouse_state mouse{};

bool enhanced() { return !(ini_flags & INI_ISXT); }

} // namespace

static bool kbd_peek_bios() { return enhanced() ? kbd_bios_peek_ext() : kbd_bios_peek(); }
static uint16_t kbd_read_bios() { return enhanced() ? kbd_bios_read_ext() : kbd_bios_read(); }

// --- Break handlers ------------------------------------------------------------------------------

void kbd_install_break() {
    if (breaks.installed) return;
    breaks.checking = pc_break_get_checking();
    pc_break_set_checking(0);
    breaks.ctrl_c = pc_break_get_vector(pc_vector_ctrl_c);
    breaks.brk = pc_break_get_vector(pc_vector_break);
    pc_break_set_vector(pc_vector_ctrl_c, kbd_break_handler);
    pc_break_set_vector(pc_vector_break, kbd_break_handler);
    breaks.installed = true;
}

void kbd_restore_break() {
    if (!breaks.installed) return;
    pc_break_set_checking(breaks.checking);
    pc_break_set_vector(pc_vector_ctrl_c, breaks.ctrl_c);
    pc_break_set_vector(pc_vector_break, breaks.brk);
    breaks.installed = false;
    kbd_test_break(); // a break left over is dropped
}

// --- The poll ------------------------------------------------------------------------------------

void kbd_drain_device() {
    while (kbd_peek_bios()) kbd_read_bios();
}

// The key wait polls on after its last idle stage; the machine is told the program is idle.
void kbd_wait_pass(bool) { pc_kbd_idle(); }
void kbd_pump_all() {}

static void mse_poll_buttons();

uint16_t kbd_poll() {
    if (kbd_guard) return 0;
    kbd_busy_check();
    // The flag is tested again after each look: a look can bring a break with the keys typed
    // before it, and the read then gives the break's own key first.
    for (bool looked = false;; looked = true) {
        if (kbd_test_break()) {
            kbd_read_bios();  // the break's own key
            kbd_flush();
            // A break in the debugger's job is dropped with the keys typed before it.
            pending_key = job_current == 0 ? KEY_BREAK : 0;
            break;
        }
        if (looked) kbd_push_key(kbd_read_bios());
        if (!kbd_peek_bios()) break;
    }
    mse_poll_buttons();
    return kbd_poll_result();
}

// Waits for one key with the keyboard emptied before and after; true for Esc. Without a window
// the key is read from the console itself and whatever else was typed is dropped.
bool win_wait_escape() {
    win_select();
    if (!cur_window) {
        const uint16_t key = kbd_read_bios();
        kbd_drain_device();
        return key == KEY_ESC;
    }
    return kbd_wait_escape();
}

// --- The mouse -----------------------------------------------------------------------------------

bool mse_active() { return mouse.active != 0; }

void mse_set_text_cursor(uint8_t character) {
    if (!mouse.active) return;
    if (ini_flags & INI_ARROW) pc_mouse_text_cursor(0, 0xFF00, character);
    else pc_mouse_text_cursor(0, 0x7FFF, 0x6600);
}

void mse_show(bool hidden) {
    if (!hidden) return;
    mouse.hide_count--;
    if (mouse.hide_count <= 0 && mouse.active) pc_mouse_show();
}

void mse_reset() {
    mouse.active = 0;
    mouse.hide_count = 0;
    mouse.buttons = mouse.unseen = 0;
    if (mse_driver_reset() == 0 || !(ini_flags & INI_MOUSE)) return;
    mouse.active = 1;
    mse_set_text_cursor(27);
    mouse.hide_count = 1;
    mse_show(true);
}

void mse_position() {
    window_record* w = cur_window;
    if (!w || !mouse.active) return;
    const pc_mouse_status st = pc_mouse_get();
    mouse.buttons = static_cast<int16_t>(st.buttons & 7);
    // The driver reports a press once: one found here is kept for the next button poll, and
    // a release found here is a release (the next press may be a double press).
    if (mouse.buttons) mouse.unseen |= mouse.buttons;
    else kbd_mouse_key(0);
    mouse_row = static_cast<int16_t>(st.y / 8 - (w->row + w->menu_rows - 1));
    mouse_col = static_cast<int16_t>(st.x / 8 - (w->col - 1));
}

bool mse_hide(int16_t top, int16_t left, int16_t rows, int16_t cols) {
    window_record* w = cur_window;
    if (!mouse.active || !w) return false;
    mse_position();
    const int r = mouse_row + w->row - top, c = mouse_col + w->col - left;
    if (r < -2 || r > rows + 2 || c < -6 || c > cols + 6) return false;
    if (mouse.hide_count <= 0) pc_mouse_hide();
    mouse.hide_count++;
    return true;
}

// Around the shell of Quax:System: the mouse hidden over the whole screen, and shown again.
void mse_hide_all() {
    mouse.hidden_for_shell = mse_hide(1, 1, video.screen_rows, video.screen_cols);
}
void mse_show() {
    mse_show(mouse.hidden_for_shell);
    mouse.hidden_for_shell = false;
}

// A button held down is pushed again at every poll that finds the buffer empty, and each such
// poll counts as its last press: a release and a new press soon after make a double press.
static void mse_poll_buttons() {
    if (!mouse.active || kbd_count != 0) return;
    const pc_mouse_status st = pc_mouse_get();
    mouse.buttons = static_cast<int16_t>(st.buttons & 7);
    const int16_t buttons = static_cast<int16_t>(mouse.buttons | mouse.unseen);
    mouse.unseen = 0;
    if (const uint16_t key = kbd_mouse_key(buttons)) kbd_push_key(key);
}
