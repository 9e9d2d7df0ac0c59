// Stand-in for the DOS keyboard's break handlers and the mouse driver until they are built:
// SIGINT (Ctrl-C and Ctrl-Break at the terminal) only sets the break flag, and the handler
// found at start-up is given back at the end. There is no mouse to reset, hide or show. Weak, so
// the real keyboard and mouse replace it when linked.
#include <csignal>
#include <cstdint>

static volatile std::sig_atomic_t kbd_break_flag = 0;
static struct sigaction kbd_saved_break;
static bool kbd_break_installed = false;

static void kbd_on_break(int) { kbd_break_flag = 1; }

[[gnu::weak]] void kbd_install_break() {
    if (kbd_break_installed) return;
    struct sigaction on{};
    on.sa_handler = kbd_on_break;
    sigemptyset(&on.sa_mask);
    on.sa_flags = SA_RESTART;
    kbd_break_installed = sigaction(SIGINT, &on, &kbd_saved_break) == 0;
}

[[gnu::weak]] void kbd_restore_break() {
    if (!kbd_break_installed) return;
    sigaction(SIGINT, &kbd_saved_break, nullptr);
    kbd_break_installed = false;
}

[[gnu::weak]] void mse_reset() {}
[[gnu::weak]] void mse_hide_all() {}
[[gnu::weak]] void mse_show() {}

// The mouse is never active: the busy marker is drawn in the window frame.
[[gnu::weak]] bool mse_active() { return false; }
[[gnu::weak]] void mse_set_text_cursor(uint8_t) {}
