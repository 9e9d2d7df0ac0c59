// The machine as a whole: choosing the backend, starting and stopping, every way out.
//
// The display is chosen once per start: QUAX_DISPLAY=headless or terminal; unset (or x11, the
// other program's choice) means the terminal when stdin and stdout are terminals, else headless.
// At process exit and on a fatal signal the terminal is given back; SIGINT is Ctrl-Break.
#include "platform/os/clock.h"
#include "platform/pc/headless.h"
#include "platform/pc/machine.h"
#include "platform/pc/terminal.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool started = false;
bool stopped = false; // pc_stop ran: no more starting on first use
bool exit_hooked = false;
pc_display_kind kind = pc_headless;
bool empty_seen = false;
int empty_run = 0; // empty looks at the keyboard since the last key was read
std::string start_dir;

const pc_backend& backend() {
    return kind == pc_terminal ? pc_backend_terminal : pc_backend_headless;
}

void on_fatal_signal(int sig) {
    pc_term_signal_restore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void on_interrupt(int sig) {
    if (!pc_kbd_signal_default()) {
        pc_kbd_signal_break();
        return;
    }
    on_fatal_signal(sig); // no break handler: SIGINT ends the program, as it would anyway
}

void install_signals() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_interrupt;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = on_fatal_signal;
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL})
        sigaction(sig, &sa, nullptr);
}

pc_display_kind choose() {
    const char* d = std::getenv("QUAX_DISPLAY");
    if (d && std::strcmp(d, "headless") == 0) return pc_headless;
    if (d && std::strcmp(d, "terminal") == 0) {
        if (!isatty(0) || !isatty(1)) pc_machine_fail("QUAX_DISPLAY=terminal needs a terminal");
        return pc_terminal;
    }
    if (d && *d && std::strcmp(d, "x11") != 0)
        pc_machine_fail("QUAX_DISPLAY must be headless, terminal or x11, not \"%s\"", d);
    return isatty(0) && isatty(1) ? pc_terminal : pc_headless;
}

} // namespace

void pc_start() {
    if (started) return;
    kind = choose();
    started = true;
    empty_seen = false, empty_run = 0;
    char dir[4096];
    start_dir = ::getcwd(dir, sizeof dir) ? dir : "";
    if (kind == pc_headless) os_clock_set_virtual(true); // scripted runs read the same times
    pc_kbd_reset();
    pc_port_close_all();
    if (!exit_hooked) std::atexit(pc_stop), exit_hooked = true;
    install_signals();
    backend().start();
}

void pc_stop() {
    if (!started) return;
    backend().stop();
    if (const char* path = std::getenv("QUAX_SCREEN"); path && *path)
        if (!pc_screen_dump(pc_machine_path(path).c_str()))
            std::fprintf(stderr, "cannot write the screen to %s\n", path);
    pc_port_close_all();
    started = false;
    stopped = true;
}

void pc_console_lend() {
    if (started && backend().lend) backend().lend();
}

void pc_console_take_back() {
    if (started && backend().take_back) backend().take_back();
}

void pc_console_print(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<uint8_t>(*p);
        if (c < 0x80 || kind != pc_terminal) {
            out += *p;
            continue;
        }
        char utf8[4];
        out.append(utf8, pc_utf8_put(utf8, pc_cp437_to_unicode(c)));
    }
    std::fputs(out.c_str(), stdout);
}

void pc_machine_need() {
    if (!started && !stopped) pc_start();
}

pc_display_kind pc_display() {
    return kind;
}

// A program whose screen never rests (an animation while it waits for a key) still counts as
// waiting after this many empty looks in a row, so a script never stalls on it.
constexpr int restless_limit = 64;

bool pc_machine_quiet() {
    const bool changed = pc_video_changed();
    const bool quiet = (empty_seen && !changed) || ++empty_run >= restless_limit;
    empty_seen = true;
    return quiet;
}

void pc_machine_activity() {
    empty_seen = false, empty_run = 0;
}

std::string pc_machine_path(const char* name) {
    if (name[0] == '/' || start_dir.empty()) return name;
    return start_dir + "/" + name;
}

void pc_machine_fail(const char* fmt, ...) {
    pc_term_signal_restore();
    std::va_list ap;
    va_start(ap, fmt);
    std::fputs("quaxdos: ", stderr);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
    std::_Exit(2);
}
