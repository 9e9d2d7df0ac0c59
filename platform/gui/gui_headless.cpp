// The headless backend: keeps each window's client area as cells of characters and attributes,
// plays the key script into the queue, answers message boxes from it, and writes the screen dump.
// The script syntax and the dump format are described in gui_headless.h.
#include "platform/gui/gui_headless.h"
#include "platform/gui/gui_model.h"
#include "platform/os/clock.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Runs a windowed program with no display and no user. The program's event loop calls hl_pump,
// which plays script items through run_command as input events until the queue holds something,
// while the drawing operations write the results into each window's cells. A message box reads on
// from the same script position, so keys, waits and answers form one sequence across both loops.
// Dumps combine the cells with the shared window, menu, focus and caret state. An unreadable
// script ends the run with status 2; a script that fails or runs out while playing ends it with
// 125, after writing the dump.
bool gui_queue_idle(); // gui_core.cpp

namespace {

// The cell size converts between pixels and cells everywhere here, so 640 by 400 pixels make 80
// columns and 25 rows.
constexpr int cell_w = 8, cell_h = 16, font_h = 14, screen_w = 640, screen_h = 400;
// The background is in the high four bits and the text colour in the low four: 0x70 is palette
// entry 7 on the back and entry 0 in front.
constexpr uint8_t erased_attr = 0x70; // the white class background

// Both strings hold cols * rows bytes, with the cell at row r and column k at index r * cols + k.
// They must change size together, because the drawing code checks bounds against cols and rows
// only.
struct cells {
    int cols = 0, rows = 0;
    std::string ch, at;
};

// One keystroke with its modifiers. chr is the character the key gives once the modifiers are
// applied, or -1 for none; vk stays 0 for a character that has no key.
struct key_spec {
    uint16_t vk = 0;
    int chr = -1;
    bool shift = false, ctrl = false, alt = false, caps = false;
};

// One script item after parsing. Which fields count depends on op, and the others keep their
// defaults.
struct script_cmd {
    int line = 0;
    std::string op;                // key, text, wait, move, click, dclick, press, release, menu, ...
    // Kept in the script's own encoding for error messages, numbers and file names, whereas text
    // is for comparing with window and menu text.
    std::vector<std::string> args; // as written
    std::string text;              // the argument in code page 437
    key_spec key;
    // 0 is left, 1 right and 2 middle; a release that names no button has -1, meaning each one
    // that is held.
    int button = 0;
};

std::vector<script_cmd> script;
// Index of the next item to play. hl_pump and hl_message_box both advance it.
size_t script_pos = 0;
// Counts polls that found nothing to do since the last command ran; hl_pump uses it to notice a
// program that loops without blocking.
int idle_polls = 0;
bool dumped = false;
// Stays set when the backend is opened again, because atexit would otherwise register the same
// handler twice.
bool at_exit_registered = false;

// The message box now waiting for an answer, kept here so that a dump taken meanwhile can show it.
struct open_box {
    bool up = false;
    std::string caption, text;
    uint16_t type = 0;
} box;

cells* cells_of(gui_window& w) { return static_cast<cells*>(w.host); }

// Brings the cell grid in line with the client area. What fits of the old contents stays at the
// top left and new cells start blank. Partial cells are dropped: a height of 100 pixels gives 6
// rows.
void fit(gui_window& w) {
    cells* c = cells_of(w);
    if (!c) return;
    int cols = gui_client_width(w) / cell_w, rows = gui_client_height(w) / cell_h;
    if (cols == c->cols && rows == c->rows) return;
    cells n;
    n.cols = cols, n.rows = rows;
    n.ch.assign(size_t(cols * rows), ' ');
    n.at.assign(size_t(cols * rows), char(erased_attr));
    for (int r = 0; r < std::min(rows, c->rows); r++)
        for (int k = 0; k < std::min(cols, c->cols); k++) {
            // The two grids can differ in width, so each index uses its own column count; copying
            // the strings whole would shear the rows.
            n.ch[size_t(r * cols + k)] = c->ch[size_t(r * c->cols + k)];
            n.at[size_t(r * cols + k)] = c->at[size_t(r * c->cols + k)];
        }
    *c = n;
}

// The palette entry a colour stands for: its tag, else the first entry of the display's table
// with the same RGB value, else the nearest.
int palette_index(gui_colour c) {
    // Bit 4 of the top byte marks a tagged colour, whose low four bits are the entry itself: a top
    // byte of 0x1C gives 12.
    if (c >> 24 & 0x10) return int(c >> 24 & 15);
    static const gui_colour table[16] = {
        gui_rgb(0, 0, 0),          gui_rgb(0, 0, 0x88),       gui_rgb(0, 0x88, 0),
        gui_rgb(0, 0x88, 0x88),    gui_rgb(0x88, 0, 0),       gui_rgb(0x88, 0, 0x88),
        gui_rgb(0x88, 0x88, 0),    gui_rgb(0xFF, 0xFF, 0xFF), gui_rgb(0xAA, 0xAA, 0xAA),
        gui_rgb(0, 0, 0xFF),       gui_rgb(0, 0xFF, 0),       gui_rgb(0, 0xFF, 0xFF),
        gui_rgb(0xFF, 0, 0),       gui_rgb(0xFF, 0, 0xFF),    gui_rgb(0xFF, 0xFF, 0),
        gui_rgb(0xFF, 0xFF, 0xFF)};
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; i++) {
        long d = 0;
        for (int s = 0; s < 24; s += 8) {
            // Distance is the sum of the squared differences of the three channels, so an exact
            // match scores 0.
            long a = long(c >> s & 0xFF) - long(table[i] >> s & 0xFF);
            d += a * a;
        }
        // The strict comparison keeps the earlier entry on a tie. White is at both 7 and 15, so
        // untagged white gives 7, which agrees with erased_attr.
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// ---- the backend's operations ---------------------------------------------------------------

void load_script(std::string_view text, const std::string& file);
[[noreturn]] void end_run(const std::string& why, int status);

// Resets everything a former run may have left. A script set through gui_headless_script must
// therefore come after the open, or it is cleared here.
bool hl_open() {
    script.clear();
    script_pos = 0;
    idle_polls = 0;
    dumped = false;
    box = open_box{};
    os_clock_set_virtual(true); // a scripted run reads the same times every time
    // Unset and empty are treated alike: no file is read and the script stays empty until one is
    // set by hand.
    if (const char* keys = std::getenv("QUAX_KEYS"); keys && *keys) {
        std::ifstream in(keys, std::ios::binary);
        if (!in) end_run(std::string("key script: cannot read ") + keys, 2);
        std::stringstream ss;
        ss << in.rdbuf();
        load_script(ss.str(), keys);
    }
    if (!at_exit_registered) {
        at_exit_registered = true;
        // Covers a program that ends by itself. end_run leaves through _Exit, which skips atexit
        // handlers, and so has to call the dump directly.
        std::atexit(gui_headless_dump_at_exit);
    }
    return true;
}

void hl_close() {}

// QUAX_GUI_SCREEN="WIDTHxHEIGHT" gives the screen another size in pixels (tests of small screens).
void hl_screen(int* w, int* h) {
    *w = screen_w, *h = screen_h;
    // Both numbers must be read and be above zero; a value such as "800x" leaves the default size
    // for both.
    int sw = 0, sh = 0;
    if (const char* size = std::getenv("QUAX_GUI_SCREEN");
        size && std::sscanf(size, "%dx%d", &sw, &sh) == 2 && sw > 0 && sh > 0)
        *w = sw, *h = sh;
}

// The character width equals the cell width, so text the program places at column k * 8 lands
// exactly in cell k.
void hl_font(gui_text_metrics* tm) {
    tm->height = font_h;
    tm->ascent = 11;
    tm->external_leading = 0;
    tm->ave_char_width = cell_w;
}

// Buttons get no cells; a dump lists them from the window model as single lines instead.
void hl_created(gui_window& w) {
    if (w.is_button) return;
    w.host = new cells;
    fit(w);
}

void hl_destroyed(gui_window& w) {
    delete cells_of(w);
    w.host = nullptr;
}

void hl_changed(gui_window& w) { fit(w); }

// Erases each cell the rectangle touches, even in part. A top of 8 and a bottom of 40 clear rows
// 0, 1 and 2, since row 2 starts at 32.
void hl_erase(gui_window& w, const gui_rect& r) {
    cells* c = cells_of(w);
    if (!c) return;
    for (int row = r.top / cell_h; row < c->rows && row * cell_h < r.bottom; row++)
        for (int col = r.left / cell_w; col < c->cols && col * cell_w < r.right; col++) {
            c->ch[size_t(row * c->cols + col)] = ' ';
            c->at[size_t(row * c->cols + col)] = char(erased_attr);
        }
}

void hl_text(gui_window& w, int x, int y, const uint8_t* s, int n, const gui_dc& dc) {
    cells* c = cells_of(w);
    if (!c || x < 0) return;
    // Adding half a cell rounds y to the nearest row: 7 gives row 0 and 14 gives row 1. x is cut
    // down to the cell it falls in.
    int row = (y + cell_h / 2) / cell_h, col = x / cell_w;
    // Division rounds toward zero, so a y somewhat above the window could still come out as row 0;
    // the check on y itself keeps such text out.
    if (y < -cell_h / 2 || row >= c->rows) return;
    uint8_t attr = uint8_t(palette_index(dc.fg) | palette_index(dc.bg) << 4);
    for (int i = 0; i < n && col + i < c->cols; i++) {
        c->ch[size_t(row * c->cols + col + i)] = char(s[i]);
        // Transparent text changes the character only. The attribute under it stays, so its text
        // colour is not recorded.
        if (dc.opaque) c->at[size_t(row * c->cols + col + i)] = char(attr);
    }
}

// Moves whole rows inside the rectangle. The rows left behind keep their old contents until
// something erases or draws over them, and a dy of less than one cell moves nothing.
void hl_scroll(gui_window& w, int dy, const gui_rect& r) {
    cells* c = cells_of(w);
    if (!c) return;
    int top = r.top / cell_h, bottom = std::min(c->rows, (r.bottom + cell_h - 1) / cell_h);
    int left = r.left / cell_w, right = std::min(c->cols, (r.right + cell_w - 1) / cell_w);
    int n = dy / cell_h; // rows; negative moves the text up
    auto move = [&](int to, int from) {
        for (int k = left; k < right; k++) {
            c->ch[size_t(to * c->cols + k)] = c->ch[size_t(from * c->cols + k)];
            c->at[size_t(to * c->cols + k)] = c->at[size_t(from * c->cols + k)];
        }
    };
    // The direction of each loop matters: a row must be read before it is overwritten. With dy
    // -16, n is -1 and row 0 takes row 1, then row 1 takes row 2; the downward move starts from
    // the bottom for the same reason.
    if (n < 0)
        for (int row = top; row - n < bottom; row++) move(row, row - n);
    else if (n > 0)
        for (int row = bottom - 1; row - n >= top; row--) move(row, row - n);
}

// These have nothing to record: the dump reads the caret, the menus and the active window from the
// shared state.
void hl_caret() {}
void hl_menu_bar(gui_window&) {}
void hl_cursor(int) {}
void hl_activate(gui_window&) {}

// ---- the key script -------------------------------------------------------------------------

[[noreturn]] void end_run(const std::string& why, int status) {
    std::fprintf(stderr, "%s\n", why.c_str());
    // Only a run that failed while playing has a screen worth keeping. The dump must come before
    // _Exit, which runs no handlers.
    if (status == 125) gui_headless_dump_at_exit();
    // _Exit need not flush open streams, so output the program has buffered could be lost without
    // this.
    std::fflush(nullptr);
    std::_Exit(status);
}

[[noreturn]] void script_error(const script_cmd& c, const std::string& what) {
    end_run("key script: line " + std::to_string(c.line) + ": " + what, 125);
}

// The window that input goes to: the active one, else the last visible one in the order of
// gui_top_levels, else 0. hl_pump holds back keys and the mouse while this is 0.
gui_handle target() {
    if (gui_win(gui_active)) return gui_active;
    gui_handle best = 0;
    for (gui_handle h : gui_top_levels())
        if (gui_win(h)->visible) best = h;
    return best;
}

// Decodes UTF-8 into code page 437; false when a character is not in code page 437.
bool to_cp437(std::string_view s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char b = uint8_t(s[i]);
        char32_t u = b;
        size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // Drops the length marker from the lead byte: two bytes leave five bits, three leave four,
        // four leave three. For C3 A9, u starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        if (len > 1) u = b & (0x7F >> len);
        // A sequence cut off by the end of the text is decoded from the bytes there are, without
        // reading past the end.
        for (size_t k = 1; k < len && i + k < s.size(); k++) u = u << 6 | (uint8_t(s[i + k]) & 63);
        i += len;
        int c = gui_unicode_to_cp437(u);
        if (c < 0) return false;
        *out += char(c);
    }
    return true;
}

// Indexed by the digit, so it starts with the character above 0: shift and 5 give the percent
// sign.
const char* const shifted_digits = ")!@#$%^&*(";
struct punct {
    char plain, shifted;
};
const punct puncts[] = {{'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'}, {'\\', '|'}, {';', ':'},
                        {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'`', '~'}};

struct named_key {
    const char* name;
    uint16_t vk;
    int chr;
};
const named_key named_keys[] = {
    {"enter", GUI_VK_RETURN, 13},     {"esc", GUI_VK_ESCAPE, 27},
    {"tab", GUI_VK_TAB, 9},           {"back_tab", GUI_VK_TAB, 9},
    {"backspace", GUI_VK_BACK, 8},    {"space_bar", GUI_VK_SPACE, 32},
    {"up_arrow", GUI_VK_UP, -1},      {"down_arrow", GUI_VK_DOWN, -1},
    {"left_arrow", GUI_VK_LEFT, -1},  {"right_arrow", GUI_VK_RIGHT, -1},
    {"home", GUI_VK_HOME, -1},        {"end", GUI_VK_END, -1},
    {"page_up", GUI_VK_PRIOR, -1},    {"page_down", GUI_VK_NEXT, -1},
    {"ins", GUI_VK_INSERT, -1},       {"del", GUI_VK_DELETE, -1},
    {"help", GUI_VK_HELP, -1},        {"break", GUI_VK_CANCEL, -1},
    {"caps_lock", GUI_VK_CAPITAL, -1}, {"num_lock", GUI_VK_NUMLOCK, -1},
};

// The character a key makes with the modifiers held, as the keyboard driver gives it.
int key_char(const key_spec& k, int base) {
    // Break has no base character, so it must be handled before the test for a negative base.
    if (k.vk == GUI_VK_CANCEL) return k.ctrl ? 3 : -1;
    if (base < 0) return -1;
    if (k.ctrl) {
        // Control and a letter give the letter's place in the alphabet, in either case: c is 99,
        // less 96 makes 3.
        if (std::isalpha(base)) return std::tolower(base) - 96;
        if (base == 13) return 10;
        if (base == 8) return 127;
        if (base == '[') return 27;
        if (base == ']') return 29;
        if (base == '\\') return 28;
        if (base == '-') return 31;
        if (base == 27 || base == 9 || base == 32) return base;
        return -1;
    }
    // Shift and Caps Lock cancel each other for letters. Digits and punctuation below look at
    // shift alone.
    bool upper = k.shift != k.caps;
    if (std::isalpha(base)) return upper ? std::toupper(base) : std::tolower(base);
    if (k.shift && std::isdigit(base)) return shifted_digits[base - '0'];
    if (k.shift)
        for (auto& p : puncts)
            if (p.plain == base) return p.shifted;
    return base;
}

// The key that types a code page 437 character on a US keyboard; characters without a key come
// as the character alone.
key_spec key_for_char(uint8_t c) {
    key_spec k;
    k.chr = c;
    // strchr also finds the closing zero of its string, so a zero character has to be kept out or
    // it would pass for a shifted digit.
    const char* sd = c && c < 128 ? std::strchr(shifted_digits, c) : nullptr;
    if (std::isalpha(c)) k.vk = uint16_t(std::toupper(c)), k.shift = std::isupper(c);
    else if (std::isdigit(c)) k.vk = c;
    else if (c == ' ') k.vk = GUI_VK_SPACE;
    else if (c == '\n') k.vk = GUI_VK_RETURN, k.chr = 13;
    else if (c == '\t') k.vk = GUI_VK_TAB;
    else if (sd) k.vk = uint16_t('0' + (sd - shifted_digits)), k.shift = true;
    else
        for (auto& p : puncts) {
            if (p.plain == char(c)) k.vk = GUI_VK_OEM;
            if (p.shifted == char(c)) k.vk = GUI_VK_OEM, k.shift = true;
        }
    return k;
}

// The length test means that "_key" alone, with nothing before it, is no key.
bool ends_with_key(const std::string& s) {
    return s.size() > 4 && strcasecmp(s.c_str() + s.size() - 4, "_key") == 0;
}

// A key by the system's own name: "alt_", "ctrl_" and "shift_" (and "caps_", the Caps Lock key
// held down) before the base, "_key" after it; one character before "_key" alone types it.
bool parse_key(const std::string& name, key_spec* k) {
    // Must come before the name is lowered: "A_key" types a capital with shift, while in longer
    // names case makes no difference.
    if (name.size() == 5 && ends_with_key(name)) {
        *k = key_for_char(uint8_t(name[0]));
        return true;
    }
    std::string rest = name;
    for (auto& ch : rest) ch = char(std::tolower(uint8_t(ch)));
    // Starts over after each match, so the prefixes may come in any order: "shift_ctrl_f1_key" and
    // "ctrl_shift_f1_key" give the same key.
    for (bool more = true; more;) {
        more = false;
        for (auto [prefix, flag] : {std::pair{"alt_", &k->alt}, std::pair{"ctrl_", &k->ctrl},
                                    std::pair{"shift_", &k->shift}, std::pair{"caps_", &k->caps}})
            if (rest.size() > std::strlen(prefix) + 1 && rest.rfind(prefix, 0) == 0) {
                *flag = true;
                rest = rest.substr(std::strlen(prefix));
                more = true;
            }
    }
    // Only these two names may go without the suffix.
    if (ends_with_key(rest)) rest.resize(rest.size() - 4);
    else if (rest != "space_bar" && rest != "break") return false;
    int base = -1;
    if (rest.size() == 1) {
        unsigned char c = uint8_t(rest[0]);
        if (std::isalpha(c)) k->vk = uint16_t(std::toupper(c)), base = c;
        else if (std::isdigit(c)) k->vk = c, base = c;
        else if (std::ispunct(c)) k->vk = GUI_VK_OEM, base = c;
        else return false;
    } else if (rest.size() >= 2 && rest[0] == 'f' && std::isdigit(uint8_t(rest[1]))) {
        int n = std::atoi(rest.c_str() + 1);
        // The length test turns away names such as "f100", and the range keeps the sum below
        // within F1 to F12.
        if (n < 1 || n > 12 || rest.size() > 3) return false;
        k->vk = uint16_t(GUI_VK_F1 + n - 1);
    } else {
        const named_key* nk = nullptr;
        for (auto& n : named_keys)
            if (rest == n.name) nk = &n;
        if (!nk) return false;
        k->vk = nk->vk, base = nk->chr;
        if (rest == "back_tab") k->shift = true;
        // Break implies control, so key_char gives it character 3 even when the script does not
        // write the prefix. This has to be set before that call.
        if (rest == "break") k->ctrl = true;
    }
    // Comes last because it needs all the modifiers: "shift_5_key" has base 5 and ends with the
    // percent sign, "ctrl_c_key" with 3.
    k->chr = key_char(*k, base);
    return true;
}

// Presses the modifiers, then the key, then releases them in reverse order. The target is looked
// up once, so one window gets both halves of each stroke.
void press(const key_spec& k) {
    gui_handle t = target();
    auto mod = [&](bool on, uint16_t vk, bool down) {
        if (on) gui_input_key(t, vk, down, k.alt, -1);
    };
    mod(k.caps, GUI_VK_CAPITAL, true);
    mod(k.shift, GUI_VK_SHIFT, true);
    mod(k.ctrl, GUI_VK_CONTROL, true);
    mod(k.alt, GUI_VK_MENU, true);
    gui_input_key(t, k.vk, true, k.alt, k.chr);
    // The character goes with the key down only; sending it here too would offer it twice.
    gui_input_key(t, k.vk, false, k.alt, -1);
    mod(k.alt, GUI_VK_MENU, false);
    mod(k.ctrl, GUI_VK_CONTROL, false);
    mod(k.shift, GUI_VK_SHIFT, false);
    mod(k.caps, GUI_VK_CAPITAL, false);
}

// ---- reading the script ---------------------------------------------------------------------

struct token {
    int line;
    std::string text;
    bool quoted;
};

// Splits the script into words and quoted strings, keeping the line of each for messages. On an
// unclosed quote it returns nothing and fills bad and bad_line.
std::vector<token> tokenize(std::string_view src, std::string* bad, int* bad_line) {
    std::vector<token> out;
    int line = 1;
    for (size_t i = 0; i < src.size();) {
        char c = src[i];
        if (c == '\n') {
            line++, i++;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
        // A hash starts a comment only before a blank or the end of a line or of the script, so
        // "#12" remains a word that can name an item by its id.
        if (c == '#' && (i + 1 == src.size() || src[i + 1] == ' ' || src[i + 1] == '\t' ||
                         src[i + 1] == '\n' || src[i + 1] == '\r')) {
            while (i < src.size() && src[i] != '\n') i++;
            continue;
        }
        token t{line, "", c == '"'};
        if (t.quoted) {
            bool closed = false;
            // A string cannot run over a line end, so a forgotten quote is reported on its own
            // line.
            for (i++; i < src.size() && src[i] != '\n';) {
                char d = src[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash; before anything else it
                // is an ordinary character.
                if (d == '\\' && i < src.size() && (src[i] == '"' || src[i] == '\\')) d = src[i++];
                t.text += d;
            }
            if (!closed) {
                *bad = "\"" + t.text, *bad_line = line;
                return {};
            }
        } else {
            while (i < src.size() && !std::strchr(" \t\r\n", src[i])) t.text += src[i++];
        }
        out.push_back(t);
    }
    return out;
}

// Digits only, so a minus sign is refused and rows, columns and waits cannot be negative. A quoted
// number does not count.
bool is_number(const token& t) {
    return !t.quoted && !t.text.empty() &&
           std::all_of(t.text.begin(), t.text.end(), [](char c) { return std::isdigit(uint8_t(c)); });
}

// Takes the next word only if it names a button. Otherwise it gives -1 and leaves i alone, because
// that word is the next command.
int button_word(const std::vector<token>& toks, size_t* i) {
    if (*i < toks.size() && !toks[*i].quoted) {
        const std::string& w = toks[*i].text;
        int b = w == "left" ? 0 : w == "right" ? 1 : w == "middle" ? 2 : -1;
        if (b >= 0) {
            (*i)++;
            return b;
        }
    }
    return -1;
}

// Turns the tokens into commands; false with the item that cannot be read.
bool parse_script(const std::vector<token>& toks, std::vector<script_cmd>* out, size_t* bad) {
    for (size_t i = 0; i < toks.size();) {
        const token& t = toks[i];
        script_cmd c;
        c.line = t.line;
        *bad = i++;
        // Checks all n arguments before taking any of them; numbers asks for digits only.
        auto need = [&](size_t n, bool numbers) {
            if (i + n > toks.size()) return false;
            for (size_t k = 0; k < n; k++)
                if (numbers ? !is_number(toks[i + k]) : false) return false;
            for (size_t k = 0; k < n; k++) c.args.push_back(toks[i + k].text);
            i += n;
            return true;
        };
        if (t.quoted) {
            c.op = "text";
            if (!to_cp437(t.text, &c.text)) return false;
        } else if (t.text == "wait") {
            c.op = t.text;
            if (!need(1, true)) return false;
        } else if (t.text == "move" || t.text == "click" || t.text == "dclick" || t.text == "press") {
            c.op = t.text;
            if (!need(2, true)) return false;
            // With no button word, -1 becomes 0, the left button. A release keeps the -1.
            c.button = t.text == "move" ? 0 : std::max(0, button_word(toks, &i));
        } else if (t.text == "release") {
            c.op = t.text;
            c.button = button_word(toks, &i);
        } else if (t.text == "dump" || t.text == "menu" || t.text == "button" || t.text == "answer" ||
                   t.text == "restore" || t.text == "activate") {
            c.op = t.text;
            if (!need(1, false) || !to_cp437(c.args[0], &c.text)) return false;
            if (c.op == "answer" && c.text != "ok" && c.text != "cancel" && c.text != "yes" &&
                c.text != "no")
                return false;
        } else if (t.text == "close" || t.text == "minimise" || t.text == "compact") {
            c.op = t.text;
        } else {
            c.op = "key";
            // Any word that is not a command is tried as a key name, so a misspelt command is
            // reported here.
            if (!parse_key(t.text, &c.key)) return false;
        }
        out->push_back(c);
    }
    return true;
}

// Replaces the current script and starts it from the beginning. The whole text is parsed before
// anything plays, so a mistake on the last line stops the run before its first key.
void load_script(std::string_view text, const std::string& file) {
    script.clear();
    script_pos = 0;
    idle_polls = 0;
    std::string bad;
    int bad_line = 0;
    std::vector<token> toks = tokenize(text, &bad, &bad_line);
    size_t at = 0;
    if (bad.empty() && !parse_script(toks, &script, &at)) bad = toks[at].text, bad_line = toks[at].line;
    if (!bad.empty())
        end_run("key script: " + file + ":" + std::to_string(bad_line) + ": cannot read " + bad, 2);
}

// ---- playing the script ---------------------------------------------------------------------

gui_window* find_caption(const script_cmd& c) {
    for (gui_handle h : gui_top_levels())
        if (gui_win(h)->text == c.text) return gui_win(h);
    script_error(c, "no window \"" + c.args[0] + "\"");
}

// "#12" looks for id 12; anything else is matched with the label in plain form, ignoring case.
// Only visible buttons are found, and 0 means none.
gui_handle find_control(gui_handle parent, const std::string& want) {
    bool by_id = want.size() > 1 && want[0] == '#';
    for (gui_handle c : gui_children(parent)) {
        gui_window* w = gui_win(c);
        if (!w->is_button || !w->visible) continue;
        if (by_id ? w->id == std::atoi(want.c_str() + 1)
                  : strcasecmp(gui_menu_label_plain(w->text).c_str(), want.c_str()) == 0)
            return c;
    }
    return 0;
}

// The button is set to its pushed state and back before the click is reported, as when the mouse
// does it.
void click_control(gui_handle c) {
    gui_send_message(c, GUI_BM_SETSTATE, 1, 0);
    gui_send_message(c, GUI_BM_SETSTATE, 0, 0);
    gui_input_control_click(c);
}

// The right and bottom edges are outside, so buttons that touch do not share a pixel.
gui_handle control_at(gui_handle t, int x, int y) {
    for (gui_handle c : gui_children(t)) {
        gui_window* w = gui_win(c);
        if (w->is_button && w->visible && x >= w->x && x < w->x + w->w && y >= w->y && y < w->y + w->h)
            return c;
    }
    return 0;
}

int held_buttons = 0; // the buttons a "press" left down, bit n for button n

void run_mouse(const script_cmd& c, gui_handle t) {
    if (!t) script_error(c, "no window for the mouse");
    if (c.op == "release") {
        for (int b = 0; b < 3; b++)
            if ((c.button < 0 || c.button == b) && (held_buttons & 1 << b)) {
                // A release takes no position of its own: it happens where the pointer was last
                // moved to, which is how a script drags.
                int x, y;
                gui_get_cursor_pos(t, &x, &y);
                gui_input_button(t, b, false, x, y, false);
                held_buttons &= ~(1 << b);
            }
        return;
    }
    int row = std::atoi(c.args[0].c_str()), col = std::atoi(c.args[1].c_str());
    // The script gives the row first, and the middle of the cell is used: "click 3 10" goes to x
    // 84, y 56.
    int x = col * cell_w + cell_w / 2, y = row * cell_h + cell_h / 2;
    gui_input_pointer(t, x, y);
    if (c.op == "move") return;
    // Only the left button works a control directly; the others go to the window beneath.
    gui_handle ctl = c.button == 0 ? control_at(t, x, y) : 0;
    if (ctl && c.op != "press") {
        click_control(ctl);
        if (c.op == "dclick") click_control(ctl);
        return;
    }
    gui_input_button(t, c.button, true, x, y, false);
    if (c.op == "press") {
        held_buttons |= 1 << c.button;
        return;
    }
    gui_input_button(t, c.button, false, x, y, false);
    if (c.op == "dclick") {
        // The second press carries the double-click mark, after a complete first click: down, up,
        // marked down, up.
        gui_input_button(t, c.button, true, x, y, true);
        gui_input_button(t, c.button, false, x, y, false);
    }
}

void run_command(const script_cmd& c) {
    gui_handle t = target();
    if (c.op == "key") {
        press(c.key);
    } else if (c.op == "text") {
        for (unsigned char ch : c.text) press(key_for_char(ch));
    } else if (c.op == "wait") {
        os_clock_wait(std::atoi(c.args[0].c_str()));
    } else if (c.op == "move" || c.op == "click" || c.op == "dclick" || c.op == "press" ||
               c.op == "release") {
        run_mouse(c, t);
    } else if (c.op == "menu") {
        gui_window* w = gui_win(t);
        if (!w || !w->menu) script_error(c, "the window has no menu bar");
        uint16_t id = 0;
        std::vector<std::string> path;
        // Splits at each ">" and trims the spaces, so "File > Open" gives two parts. The loop also
        // runs when a equals the size, so that a final empty part is kept.
        for (size_t a = 0, b; a <= c.text.size(); a = b + 1) {
            b = c.text.find('>', a);
            if (b == std::string::npos) b = c.text.size();
            std::string part = c.text.substr(a, b - a);
            size_t s = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
            path.push_back(s == std::string::npos ? "" : part.substr(s, e - s + 1));
        }
        // "#105" sends command 105 without looking for it in the menu; the window still needs a
        // menu bar.
        if (c.text.size() > 1 && c.text[0] == '#') id = uint16_t(std::atoi(c.text.c_str() + 1));
        else if (!gui_menu_find_path(w->menu, path, &id)) script_error(c, "no menu item " + c.args[0]);
        gui_post_command(t, id);
    } else if (c.op == "button") {
        gui_handle ctl = t ? find_control(t, c.text) : 0;
        if (!ctl) script_error(c, "no control " + c.args[0]);
        click_control(ctl);
    } else if (c.op == "answer") {
        script_error(c, "no message box is up");
    } else if (c.op == "close") {
        if (!t) script_error(c, "no window to close");
        gui_input_close(t);
    } else if (c.op == "minimise") {
        if (!t) script_error(c, "no window to minimise");
        gui_input_minimise(t);
    } else if (c.op == "restore") {
        gui_input_restore(find_caption(c)->self);
    } else if (c.op == "activate") {
        gui_input_activate(find_caption(c)->self);
    } else if (c.op == "compact") {
        gui_input_compacting();
    } else if (c.op == "dump") {
        std::string path = c.args[0];
        // A relative name is taken from the start directory, not from wherever the program has
        // since moved to.
        if (!path.empty() && path[0] != '/') path = gui_start_directory() + "/" + path;
        std::ofstream out(path, std::ios::binary);
        out << gui_headless_dump();
    }
}

// Called for more events: true means look at the queue again, false that nothing came. With block
// set it does not return false; it ends the run instead.
bool hl_pump(bool block) {
    if (!gui_queue_idle()) return true;
    // While the program only dispatches what waits (it shows or closes a window), the user waits
    // for it: what the script does next follows what the program shows.
    if (!gui_awaiting_user && !block) return false;
    // Commands that queue nothing (a menu key, a wait, a window command) make way for the next.
    bool ran = false;
    // Stops once a command has queued something, so the program deals with one key or click before
    // the next is played.
    while (script_pos < script.size() && gui_queue_idle()) {
        // Keys and the mouse wait for a window to take them, as typing ahead waits for the
        // program to open one; nothing typed before the first window is lost.
        const std::string& op = script[script_pos].op;
        if (!target() && (op == "key" || op == "text" || op == "move" || op == "click" ||
                          op == "dclick" || op == "press" || op == "release" || op == "close" ||
                          op == "minimise"))
            break;
        // An answer waits for its message box, and so does a dump made just before one.
        if (op == "answer" ||
            (op == "dump" && script_pos + 1 < script.size() && script[script_pos + 1].op == "answer"))
            break;
        idle_polls = 0;
        // The position moves on before the command runs. Clicking a control sends messages at
        // once, and if one opens a message box, hl_message_box must go on from the following item.
        run_command(script[script_pos++]);
        ran = true;
    }
    if (ran) return true;
    // A program that only polls after the last item waits for input as surely as one that
    // blocks; the count is high enough for loops that poll between pieces of work.
    if (block || ++idle_polls > 100000) end_run("key script exhausted", 125);
    return false;
}

// Takes items from the script directly, without the event queue, until one gives an answer. The
// box stays recorded if the script fails here, so the final dump shows it.
int hl_message_box(gui_handle, std::string_view text, std::string_view caption, uint16_t type) {
    box = open_box{true, std::string(caption), std::string(text), type};
    for (;;) {
        if (script_pos >= script.size()) end_run("key script exhausted", 125);
        const script_cmd& c = script[script_pos++];
        int answer = 0;
        if (c.op == "answer") {
            answer = c.text == "ok" ? GUI_ID_OK : c.text == "cancel" ? GUI_ID_CANCEL
                     : c.text == "yes" ? GUI_ID_YES : GUI_ID_NO;
            // An answer must name a button that this type of box has: "yes" to a box with only OK
            // is a script error.
            gui_box_button b[3];
            int n = gui_box_buttons(type, b), i = 0;
            while (i < n && b[i].id != answer) i++;
            if (i == n) script_error(c, "the message box has no button " + c.text);
        } else if (c.op == "key") {
            if (c.key.vk == GUI_VK_RETURN) answer = gui_box_default(type);
            else if (c.key.vk == GUI_VK_ESCAPE) answer = gui_box_escape(type);
            else if (c.key.chr > 0) answer = gui_box_hot(type, c.key.chr);
        } else if (c.op == "wait") {
            os_clock_wait(std::atoi(c.args[0].c_str()));
        } else if (c.op == "dump") {
            run_command(c); // the dump shows the box
        } else {
            script_error(c, "a message box is up: answer it first");
        }
        if (answer) {
            // Cleared before returning, or later dumps would still show the box.
            box = open_box{};
            return answer;
        }
    }
}

// Writes one line for this menu, then calls itself for each submenu with the longer path. Submenus
// are collected first so that their lines do not break into this one.
void dump_menu(std::ostream& out, gui_handle menu, const std::string& path) {
    gui_menu* m = gui_menu_at(menu);
    if (!m) return;
    std::vector<std::pair<std::string, gui_handle>> subs;
    out << "menu " << path << ":";
    for (size_t i = 0; i < m->items.size(); i++) {
        const gui_menu_entry& it = m->items[i];
        out << (i ? " | " : " ");
        if (it.flags & GUI_MF_SEPARATOR) {
            out << "-";
            continue;
        }
        std::string t = it.text;
        // A tab between a label and its shortcut is written as a backslash and a t, which keeps it
        // visible in the dump.
        for (size_t p; (p = t.find('\t')) != std::string::npos;) t.replace(p, 1, "\\t");
        t = gui_cp437_to_utf8(t);
        out << t;
        // For a popup entry, id holds the handle of the submenu, not a command number.
        if (it.flags & GUI_MF_POPUP) subs.push_back({t, it.id});
    }
    out << "\n";
    for (auto& [t, h] : subs) dump_menu(out, h, path + " > " + t);
}

void dump_window(std::ostream& out, gui_window& w) {
    cells* c = cells_of(w);
    out << "window " << w.self << " \"" << gui_cp437_to_utf8(w.text) << "\" " << (c ? c->cols : 0)
        << "x" << (c ? c->rows : 0) << " at " << w.x << "," << w.y << " "
        << (!w.visible ? "hidden" : w.minimised ? "minimised" : "shown")
        << (gui_active == w.self ? " active" : "") << (gui_focus == w.self ? " focus" : "") << "\n";
    if (gui_menu* bar = gui_menu_at(w.menu)) {
        out << "menu";
        for (auto& it : bar->items)
            out << " " << ((it.flags & GUI_MF_SEPARATOR) ? std::string("-") : gui_cp437_to_utf8(it.text));
        out << "\n";
        for (auto& it : bar->items)
            if (it.flags & GUI_MF_POPUP) dump_menu(out, it.id, gui_cp437_to_utf8(it.text));
        // Writes the chain of open menus for the window that owns it: the bar item, then the
        // selected entry at each level that has one.
        if (gui_track.owner == w.self && gui_track.bar_item >= 0) {
            out << "menu open " << gui_cp437_to_utf8(bar->items[size_t(gui_track.bar_item)].text);
            for (auto& [m, sel] : gui_track.open) {
                gui_menu* pm = gui_menu_at(m);
                if (pm && sel >= 0) out << " > " << gui_cp437_to_utf8(pm->items[size_t(sel)].text);
            }
            out << "\n";
        }
    }
    static const char* const kinds[5] = {"pushbutton", "defpushbutton", "checkbox", "button3",
                                         "radiobutton"};
    for (gui_handle h : gui_children(w.self)) {
        gui_window* b = gui_win(h);
        if (!b->is_button) continue;
        // A kind above 4 is listed as a pushbutton, which keeps the index inside the table.
        out << kinds[b->button_kind <= 4 ? b->button_kind : 0] << " " << h << " id " << b->id
            << " \"" << gui_cp437_to_utf8(b->text) << "\" at " << b->x << "," << b->y << " size "
            << b->w << "x" << b->h << (b->check ? " checked" : "") << (b->pushed ? " pushed" : "")
            << (b->focused ? " focus" : "") << (b->visible ? "" : " hidden") << "\n";
    }
    if (gui_caret.owner == w.self) {
        // Row before column, as in the script's mouse commands, converted from pixels to cells.
        out << "caret " << std::max(0, gui_caret.y) / cell_h << "," << gui_caret.x / cell_w
            << (gui_caret.hide == 0 ? " shown" : " hidden") << "\n";
    }
    if (!c) return;
    for (int r = 0; r < c->rows; r++) {
        std::string row = c->ch.substr(size_t(r * c->cols), size_t(c->cols));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out << gui_cp437_to_utf8(row) << "\n";
    }
    out << "\n";
    static const char hex[] = "0123456789ABCDEF";
    for (int r = 0; r < c->rows; r++) {
        std::string line;
        for (int k = 0; k < c->cols; k++) {
            uint8_t a = uint8_t(c->at[size_t(r * c->cols + k)]);
            // Two digits for each cell, background first: an erased cell reads 70, and a row of 80
            // cells takes 160 digits.
            line += hex[a >> 4];
            line += hex[a & 15];
        }
        out << line << "\n";
    }
}

} // namespace

void gui_headless_script(std::string_view text) { load_script(text, "script"); }

std::string gui_headless_dump() {
    std::ostringstream out;
    for (gui_handle h : gui_top_levels()) dump_window(out, *gui_win(h));
    if (box.up) {
        static const char* const types[5] = {"ok", "okcancel", "ok", "yesnocancel", "yesno"};
        // The low four bits of the type choose the set of buttons; values above 4 are shown as
        // "ok".
        out << "box \"" << gui_cp437_to_utf8(box.caption) << "\" " << types[(box.type & 15) <= 4 ? box.type & 15 : 0] << "\n";
        std::istringstream lines(box.text);
        for (std::string l; std::getline(lines, l);) out << "  " << gui_cp437_to_utf8(l) << "\n";
    }
    return out.str();
}

void gui_headless_dump_at_exit() {
    // The handler stays registered for the life of the process, so it must do nothing when another
    // backend is in use or when end_run has already written the dump.
    if (dumped || gui_be != &gui_headless_backend) return;
    dumped = true;
    const char* path = std::getenv("QUAX_SCREEN");
    if (!path || !*path) return;
    std::ofstream out(path, std::ios::binary);
    out << gui_headless_dump();
}

// Gives the row at full width, with its trailing blanks, in code page 437. An unknown window, one
// without cells or a row out of range gives an empty string.
std::string gui_headless_chars(unsigned short hwnd, int row) {
    gui_window* w = gui_win(hwnd);
    cells* c = w ? cells_of(*w) : nullptr;
    if (!c || row < 0 || row >= c->rows) return {};
    return c->ch.substr(size_t(row * c->cols), size_t(c->cols));
}

std::string gui_headless_attrs(unsigned short hwnd, int row) {
    gui_window* w = gui_win(hwnd);
    cells* c = w ? cells_of(*w) : nullptr;
    if (!c || row < 0 || row >= c->rows) return {};
    return c->at.substr(size_t(row * c->cols), size_t(c->cols));
}

// Filled in by position, so the entries must stay in the order in which gui_backend declares them.
const gui_backend gui_headless_backend = {
    "headless",  hl_open,  hl_close,  hl_screen,    hl_font,      [] { return 18; },        hl_created,
    hl_destroyed, hl_changed, hl_erase, hl_text,    hl_scroll,    hl_caret,  hl_menu_bar,
    hl_pump,     hl_message_box, hl_cursor, hl_activate,
};
