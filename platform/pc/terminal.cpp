// The terminal backend (see terminal.h).
#include "platform/pc/terminal.h"
#include "platform/pc/machine.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

// ---- Decoding input -----------------------------------------------------------------------------

namespace {

// xterm's modifier parameter (1 + shift 1, alt 2, ctrl 4) as the keyboard's modifiers.
uint8_t xterm_mods(int m) {
    m = m > 1 ? m - 1 : 0;
    return static_cast<uint8_t>((m & 1 ? pc_mod_shift : 0) | (m & 2 ? pc_mod_alt : 0) |
                                (m & 4 ? pc_mod_ctrl : 0));
}

size_t key_of(const char* name, uint8_t mods, size_t used, pc_term_input* out) {
    const pc_key* k = pc_key_find(name);
    const uint16_t word = k ? pc_key_word(*k, mods) : 0;
    if (word) out->kind = pc_term_input::key, out->word = word;
    return used;
}

// The key of a single byte or UTF-8 character, with mods.
size_t plain_key(std::string_view s, bool final, uint8_t mods, pc_term_input* out) {
    const auto b = static_cast<unsigned char>(s[0]);
    uint16_t word = 0;
    size_t used = 1;
    if (b == 0x7F || b == 8) {
        return key_of("backspace", mods, 1, out);
    } else if (b == 13) {
        return key_of("enter", mods, 1, out);
    } else if (b == 9) {
        return key_of("tab", mods, 1, out);
    } else if (b == 0) {
        word = mods & pc_mod_alt ? 0 : 0x0300;
    } else if (b < 0x20) {
        word = mods & pc_mod_alt ? 0 : pc_key_char_word(b);
    } else if (b < 0x80) {
        word = mods ? pc_key_char_mod_word(static_cast<uint8_t>(std::tolower(b)), mods)
                    : pc_key_char_word(b);
    } else {
        char32_t u;
        const int len = pc_utf8_get(s, &u);
        if (len == 0 && !final) return 0;
        if (len <= 0) return 1;
        used = static_cast<size_t>(len);
        const int c = pc_cp437_from_unicode(u);
        word = c > 0 && !mods ? pc_key_char_word(static_cast<uint8_t>(c)) : 0;
    }
    if (word) out->kind = pc_term_input::key, out->word = word;
    return used;
}

// The cursor and function keys of CSI and SS3 sequences by their final byte.
const char* final_key(char f) {
    switch (f) {
    case 'A':
        return "up_arrow";
    case 'B':
        return "down_arrow";
    case 'C':
        return "right_arrow";
    case 'D':
        return "left_arrow";
    case 'H':
        return "home";
    case 'F':
        return "end";
    case 'P':
        return "f1";
    case 'Q':
        return "f2";
    case 'R':
        return "f3";
    case 'S':
        return "f4";
    default:
        return nullptr;
    }
}

// The keys of "CSI n ~".
const char* tilde_key(int n) {
    static const char* const keys[] = {
        nullptr, "home",  "ins", "del", "end",   "page_up", "page_down", "home",  "end",
        nullptr, nullptr, "f1",  "f2",  "f3",    "f4",      "f5",        nullptr, "f6",
        "f7",    "f8",    "f9",  "f10", nullptr, "f11",     "f12"};
    return n >= 0 && n < static_cast<int>(std::size(keys)) ? keys[n] : nullptr;
}

uint16_t mouse_bit(int b) {
    return b == 0 ? 1 : b == 1 ? 4 : b == 2 ? 2 : 0;
}

size_t decode_csi(std::string_view s, bool final, pc_term_input* out) {
    // s starts after "ESC [".
    if (!s.empty() && s[0] == '[') { // the Linux console's F1 to F5: ESC [ [ A to E
        if (s.size() < 2) return final ? 1 : 0;
        static const char* const f[] = {"f1", "f2", "f3", "f4", "f5"};
        return s[1] >= 'A' && s[1] <= 'E' ? key_of(f[s[1] - 'A'], 0, 2, out) : 2;
    }
    if (!s.empty() && s[0] == 'M') { // X10 mouse: M, then button, column and row each + 32
        if (s.size() < 4) return final ? 1 : 0;
        const int b = static_cast<unsigned char>(s[1]) - 32;
        out->kind = pc_term_input::mouse;
        out->col = static_cast<unsigned char>(s[2]) - 33;
        out->row = static_cast<unsigned char>(s[3]) - 33;
        if (b & 64)
            out->kind = pc_term_input::nothing; // the wheel
        else if ((b & 3) == 3)
            out->released = 7;
        else if (!(b & 32))
            out->pressed = mouse_bit(b & 3);
        return 4;
    }
    size_t i = 0;
    const bool sgr = !s.empty() && s[0] == '<';
    if (sgr) ++i;
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (count <= 4) params[count - 1] = params[count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            count = count == 0 ? 2 : count + 1;
        } else if (c >= 0x40 && c <= 0x7E) {
            break;
        } else if (c < 0x20 || c > 0x7E) {
            return i; // not a sequence after all: drop what came
        }
    }
    if (i >= s.size()) return final ? s.size() : 0;
    const char f = s[i];
    const size_t used = i + 1;
    if (sgr && (f == 'M' || f == 'm')) {
        const int b = params[0];
        out->kind = pc_term_input::mouse;
        out->col = params[1] - 1, out->row = params[2] - 1;
        if (b & 64)
            out->kind = pc_term_input::nothing;
        else if (f == 'm')
            out->released = mouse_bit(b & 3);
        else if (!(b & 32))
            out->pressed = mouse_bit(b & 3);
        return used;
    }
    if (sgr) return used;
    const uint8_t mods = xterm_mods(count >= 2 ? params[1] : 0);
    if (f == 'Z') return key_of("back_tab", 0, used, out);
    if (f == '~') {
        const char* name = tilde_key(params[0]);
        return name ? key_of(name, mods, used, out) : used;
    }
    if (const char* name = final_key(f)) return key_of(name, mods, used, out);
    return used;
}

} // namespace

size_t pc_term_decode(std::string_view s, bool final, pc_term_input* out) {
    *out = {};
    if (s.empty()) return 0;
    if (s[0] == 3) {
        out->kind = pc_term_input::ctrl_c;
        return 1;
    }
    if (s[0] != 27) return plain_key(s, final, 0, out);
    if (s.size() == 1) return final ? key_of("esc", 0, 1, out) : 0;
    if (s[1] == '[') {
        if (s.size() == 2) return final ? key_of("[", pc_mod_alt, 2, out) : 0;
        const size_t n = decode_csi(s.substr(2), final, out);
        return n ? n + 2 : 0;
    }
    if (s[1] == 'O') {
        if (s.size() == 2) return final ? plain_key("O", true, pc_mod_alt, out) + 1 : 0;
        if (s[2] == 'M') return key_of("enter", 0, 3, out);
        const char* name = final_key(s[2]);
        return name ? key_of(name, 0, 3, out) : 3;
    }
    if (s[1] == 27) return key_of("esc", 0, 1, out); // Esc typed twice
    const size_t n = plain_key(s.substr(1), final, pc_mod_alt, out);
    return n ? n + 1 : 0;
}

// ---- Drawing and the terminal -------------------------------------------------------------------

namespace {

bool active = false;
bool lent = false; // a command has the terminal (pc_console_lend)
struct termios saved_tty;
bool tty_saved = false;
char leave_screen[64]; // what gives the terminal's own screen back, for signal handlers
size_t leave_len = 0;
volatile std::sig_atomic_t resized = 0;
std::vector<uint32_t> shown; // what the terminal shows per cell; all ones = unknown
std::string pending;         // bytes read and not yet decoded
int colours = 0;             // 16, 8 or 0
bool can_blink = false;
short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
int last_cursor = -2;

constexpr const char mouse_on[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr const char mouse_off[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

void on_resize(int) {
    resized = 1;
}

void write_all(const char* s, size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(1, s, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return;
        s += k, n -= static_cast<size_t>(k);
    }
}

void init_colours() {
    colours = 0;
    if (!has_colors()) return;
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 256)
        colours = 16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        colours = 8;
    for (int bg = 0; bg < colours; ++bg)
        for (int fg = 0; fg < colours; ++fg)
            if (bg * colours + fg != 0)
                init_pair(static_cast<short>(bg * colours + fg),
                          static_cast<short>(pc_to_curses[fg & 7] + (fg & 8)),
                          static_cast<short>(pc_to_curses[bg & 7] + (bg & 8)));
    const char* blink = tigetstr(const_cast<char*>("blink"));
    can_blink = blink && blink != reinterpret_cast<char*>(-1);
}

void draw_cell(int row, int col, uint16_t cell) {
    uint8_t ch = cell & 0xFF;
    const uint8_t a = cell >> 8;
    int fg = a & 0x0F, bg = a >> 4 & 7;
    attr_t attrs = 0;
    if (a & 0x80) {
        if (can_blink || colours < 16)
            attrs |= A_BLINK;
        else
            bg |= 8;
    }
    short pair = 0;
    if (colours == 16) {
        pair = static_cast<short>(bg * 16 + fg);
    } else if (colours == 8) {
        if (fg & 8) attrs |= A_BOLD;
        pair = static_cast<short>((bg & 7) * 8 + (fg & 7));
    } else {
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
    }
    if (colours && pair == 0) pair = 7, ch = ' '; // black on black: nothing shows
    wchar_t text[2] = {static_cast<wchar_t>(pc_cp437_to_unicode(ch)), 0};
    cchar_t c;
    setcchar(&c, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &c);
}

// Draws what changed since the last time, the cursor last. True when something was drawn.
bool show() {
    if (!active) return false;
    if (resized) {
        resized = 0;
        struct winsize ws {};
        if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) resizeterm(ws.ws_row, ws.ws_col);
        clear();
        shown.assign(shown.size(), 0xFFFFFFFF);
        last_cursor = -2;
    }
    const int rows = std::min(pc_video_rows(), LINES), cols = std::min(pc_video_cols(), COLS);
    bool drew = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const uint16_t cell = pc_video_shown_cell(r, c);
            uint32_t& was = shown[static_cast<size_t>(r * pc_video_cols() + c)];
            if (was != cell) draw_cell(r, c, cell), was = cell, drew = true;
        }
    const pc_cursor cur = pc_video_active_cursor();
    const bool visible = !pc_video_cursor_hidden() && cur.row < rows && cur.col < cols;
    const int want = visible ? (cur.start == 0 ? 2 : 1) : 0;
    if (want != last_cursor) curs_set(want), last_cursor = want, drew = true;
    if (visible) move(cur.row, cur.col);
    if (drew || visible) refresh();
    return drew;
}

void feed(const pc_term_input& in) {
    switch (in.kind) {
    case pc_term_input::key:
        pc_kbd_push(in.word);
        break;
    case pc_term_input::ctrl_c:
        pc_kbd_break(pc_vector_ctrl_c);
        break;
    case pc_term_input::mouse:
        pc_mouse_move(in.row, in.col);
        if (in.pressed) pc_mouse_buttons(pc_mouse_held() | in.pressed), pc_mouse_click(in.pressed);
        if (in.released) pc_mouse_buttons(pc_mouse_held() & ~in.released);
        break;
    case pc_term_input::nothing:
        break;
    }
}

// Reads what the terminal sent within timeout_ms and decodes it.
bool take_input(int timeout_ms) {
    pollfd p{0, POLLIN, 0};
    bool fed = false;
    for (;;) {
        if (::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(0, buf, sizeof buf);
            if (n > 0) pending.append(buf, static_cast<size_t>(n));
        }
        bool incomplete = false;
        while (!pending.empty()) {
            pc_term_input in;
            const size_t used = pc_term_decode(pending, false, &in);
            if (used == 0) {
                incomplete = true;
                break;
            }
            pending.erase(0, used);
            feed(in);
            fed = true;
        }
        if (!incomplete) return fed;
        // The start of a sequence: wait a little for the rest, else take it as it is (Esc).
        if (::poll(&p, 1, 30) > 0) {
            timeout_ms = 0;
            continue;
        }
        pc_term_input in;
        pending.erase(0, std::max<size_t>(1, pc_term_decode(pending, true, &in)));
        feed(in);
        fed = true;
    }
}

void terminal_start() {
    if (tcgetattr(0, &saved_tty) == 0) tty_saved = true;
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    initscr();
    // A terminal that cannot place the cursor (a dumb one, an editor's shell buffer) would get
    // the screen as one long stream of characters.
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (!cup || cup == reinterpret_cast<char*>(-1)) {
        endwin();
        pc_machine_fail("the terminal \"%s\" cannot place the cursor: run in a full terminal, or "
                        "with QUAX_DISPLAY=headless",
                        termname());
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    init_colours();
    const char* rmcup = tigetstr(const_cast<char*>("rmcup"));
    leave_len = 0;
    if (rmcup && rmcup != reinterpret_cast<char*>(-1) && std::strlen(rmcup) < sizeof leave_screen)
        std::strcpy(leave_screen, rmcup), leave_len = std::strlen(rmcup);
    struct sigaction sa {};
    sa.sa_handler = on_resize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    pc_video_reset(LINES);
    pc_mouse_reset_state(true);
    shown.assign(static_cast<size_t>(pc_video_rows() * pc_video_cols()), 0xFFFFFFFF);
    pending.clear();
    last_cursor = -2;
    active = true;
    curs_set(0);
    clear();
    refresh();
    std::fflush(stdout);
    write_all(mouse_on, sizeof mouse_on - 1);
    show();
}

void terminal_stop() {
    lent = false;
    if (!active) return;
    write_all(mouse_off, sizeof mouse_off - 1);
    curs_set(1);
    endwin();
    active = false;
    if (tty_saved) tcsetattr(0, TCSANOW, &saved_tty);
}

void terminal_lend() {
    if (!active) return;
    terminal_stop();
    lent = true;
}

// ncurses comes back from endwin at the next refresh; what the command wrote is gone from our
// picture of the terminal, so every cell is drawn again.
void terminal_take_back() {
    if (!lent) return;
    lent = false;
    active = true;
    resized = 1; // the terminal may have been resized meanwhile
    refresh();
    write_all(mouse_on, sizeof mouse_on - 1);
    show();
}

// The program looks at the keyboard both while it waits for a key and inside its long loops (the
// memory check polls). A look is cheap only when the terminal is looked at every 2 ms at most, so
// the loops stay fast; the program sleeps only when it says it is idle (the key wait's idle
// call), until input comes and for 20 ms at most, drawing first.
int64_t last_look_us = 0;

int64_t now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void terminal_poll(bool wait) {
    if (wait) {
        while (!take_input(50))
            show();
        return;
    }
    const int64_t now = now_us();
    if (now - last_look_us < 2000) return;
    last_look_us = now;
    show();
    take_input(0);
}

void terminal_idle() {
    if (!active) return;
    show();
    take_input(20);
    last_look_us = now_us();
}

} // namespace

const pc_backend pc_backend_terminal = {terminal_start, terminal_stop,  terminal_poll,
                                        terminal_idle,  terminal_lend, terminal_take_back};

void pc_term_signal_restore() {
    if (!active) return;
    active = false;
    static const char reset[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l\033[0m\033[?25h";
    write_all(reset, sizeof reset - 1);
    write_all(leave_screen, leave_len);
    if (tty_saved) tcsetattr(0, TCSANOW, &saved_tty);
}
