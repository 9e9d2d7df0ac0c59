// The headless backend: keeps each window's client area as cells of characters and attributes,
// plays the key script into the queue, answers message boxes from it, and writes the screen dump.
// The script syntax and the dump format are described in gui_headless.h.
#include "platform/gui/gui_headless.h"
#include "platform/gui/gui_model.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool gui_queue_idle(); // gui_core.cpp

namespace {

constexpr int cell_w = 8, cell_h = 16, font_h = 14, screen_w = 640, screen_h = 400;
constexpr uint8_t erased_attr = 0x70; // the white class background

struct cells {
    int cols = 0, rows = 0;
    std::string ch, at;
};

struct script_line {
    int number;
    std::vector<std::string> words;
};

std::vector<script_line> script;
size_t script_pos = 0;
int idle_polls = 0;
bool waiting = false;
uint32_t wait_until = 0;
bool dumped = false;
bool at_exit_registered = false;

struct open_box {
    bool up = false;
    std::string caption, text;
    uint16_t type = 0;
} box;

cells* cells_of(gui_window& w) { return static_cast<cells*>(w.host); }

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
            n.ch[size_t(r * cols + k)] = c->ch[size_t(r * c->cols + k)];
            n.at[size_t(r * cols + k)] = c->at[size_t(r * c->cols + k)];
        }
    *c = n;
}

// The palette entry a colour stands for: its tag, else the first entry of the display's table
// with the same RGB value, else the nearest.
int palette_index(gui_colour c) {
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
            long a = long(c >> s & 0xFF) - long(table[i] >> s & 0xFF);
            d += a * a;
        }
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// ---- the backend's operations ---------------------------------------------------------------

bool hl_open() {
    script.clear();
    script_pos = 0;
    idle_polls = 0;
    waiting = false;
    dumped = false;
    box = open_box{};
    if (const char* keys = std::getenv("QUAX_KEYS"); keys && *keys) {
        std::ifstream in(keys, std::ios::binary);
        if (!in) std::fprintf(stderr, "key script: cannot read %s\n", keys);
        std::stringstream ss;
        ss << in.rdbuf();
        gui_headless_script(ss.str());
    }
    if (!at_exit_registered) {
        at_exit_registered = true;
        std::atexit(gui_headless_dump_at_exit);
    }
    return true;
}

void hl_close() {}

void hl_screen(int* w, int* h) { *w = screen_w, *h = screen_h; }

void hl_font(gui_text_metrics* tm) {
    tm->height = font_h;
    tm->ascent = 11;
    tm->external_leading = 0;
    tm->ave_char_width = cell_w;
}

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
    int row = (y + cell_h / 2) / cell_h, col = x / cell_w;
    if (y < -cell_h / 2 || row >= c->rows) return;
    uint8_t attr = uint8_t(palette_index(dc.fg) | palette_index(dc.bg) << 4);
    for (int i = 0; i < n && col + i < c->cols; i++) {
        c->ch[size_t(row * c->cols + col + i)] = char(s[i]);
        if (dc.opaque) c->at[size_t(row * c->cols + col + i)] = char(attr);
    }
}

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
    if (n < 0)
        for (int row = top; row - n < bottom; row++) move(row, row - n);
    else if (n > 0)
        for (int row = bottom - 1; row - n >= top; row--) move(row, row - n);
}

void hl_caret() {}
void hl_menu_bar(gui_window&) {}
void hl_cursor(int) {}
void hl_activate(gui_window&) {}

// ---- the key script -------------------------------------------------------------------------

[[noreturn]] void end_run(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    gui_headless_dump_at_exit();
    std::fflush(nullptr);
    std::_Exit(125);
}

[[noreturn]] void script_error(const script_line& l, const std::string& what) {
    end_run("key script: line " + std::to_string(l.number) + ": " + what);
}

gui_handle target() {
    if (gui_win(gui_active)) return gui_active;
    gui_handle best = 0;
    for (gui_handle h : gui_top_levels())
        if (gui_win(h)->visible) best = h;
    return best;
}

// Decodes UTF-8 into code page 437; characters that code page 437 lacks become "?".
std::string to_cp437(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = uint8_t(s[i]);
        char32_t u = b;
        int len = 1;
        if (b >= 0xF0 && i + 3 < s.size() + 0) len = 4, u = b & 7;
        else if (b >= 0xE0) len = 3, u = b & 15;
        else if (b >= 0xC0) len = 2, u = b & 31;
        for (int k = 1; k < len && i + size_t(k) < s.size(); k++) u = u << 6 | (uint8_t(s[i + size_t(k)]) & 63);
        i += size_t(len);
        int c = gui_unicode_to_cp437(u);
        out += char(c < 0 ? '?' : c);
    }
    return out;
}

std::vector<std::string> split_words(const std::string& line, bool* ok) {
    std::vector<std::string> words;
    *ok = true;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            i++;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
                w += c;
            }
            *ok = *ok && closed;
            words.push_back("\x01" + w); // marks a quoted word
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w += line[i++];
            words.push_back(w);
        }
    }
    return words;
}

std::string word_text(const std::string& w) { return (!w.empty() && w[0] == '\x01') ? w.substr(1) : w; }

struct key_spec {
    uint16_t vk = 0;
    int chr = -1;
    bool shift = false, ctrl = false, alt = false, caps = false;
};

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
    {"enter", GUI_VK_RETURN, 13}, {"esc", GUI_VK_ESCAPE, 27},   {"tab", GUI_VK_TAB, 9},
    {"backspace", GUI_VK_BACK, 8}, {"space", GUI_VK_SPACE, 32}, {"up", GUI_VK_UP, -1},
    {"down", GUI_VK_DOWN, -1},     {"left", GUI_VK_LEFT, -1},   {"right", GUI_VK_RIGHT, -1},
    {"home", GUI_VK_HOME, -1},     {"end", GUI_VK_END, -1},     {"pgup", GUI_VK_PRIOR, -1},
    {"pgdn", GUI_VK_NEXT, -1},     {"ins", GUI_VK_INSERT, -1},  {"del", GUI_VK_DELETE, -1},
    {"help", GUI_VK_HELP, -1},     {"break", GUI_VK_CANCEL, -1}, {"capslock", GUI_VK_CAPITAL, -1},
    {"numlock", GUI_VK_NUMLOCK, -1},
};

// The character a key makes with the modifiers held, as the keyboard driver gives it.
int key_char(const key_spec& k, int base) {
    if (k.vk == GUI_VK_CANCEL) return k.ctrl ? 3 : -1;
    if (base < 0) return -1;
    if (k.ctrl) {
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
    bool upper = k.shift != k.caps;
    if (std::isalpha(base)) return upper ? std::toupper(base) : std::tolower(base);
    if (k.shift && std::isdigit(base)) return shifted_digits[base - '0'];
    if (k.shift)
        for (auto& p : puncts)
            if (p.plain == base) return p.shifted;
    return base;
}

bool parse_key(const std::string& name, key_spec* k) {
    std::string rest = name;
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string mod = rest.substr(0, plus);
        for (auto& ch : mod) ch = char(std::tolower(uint8_t(ch)));
        if (mod == "shift") k->shift = true;
        else if (mod == "ctrl") k->ctrl = true;
        else if (mod == "alt") k->alt = true;
        else if (mod == "caps") k->caps = true;
        else return false;
        rest = rest.substr(plus + 1);
    }
    std::string low = rest;
    for (auto& ch : low) ch = char(std::tolower(uint8_t(ch)));
    int base = -1;
    if (rest.size() == 1) {
        unsigned char c = uint8_t(rest[0]);
        if (std::isalpha(c)) k->vk = uint16_t(std::toupper(c)), base = std::tolower(c);
        else if (std::isdigit(c)) k->vk = c, base = c;
        else if (std::ispunct(c)) k->vk = GUI_VK_OEM, base = c;
        else return false;
    } else if (low.size() >= 2 && low[0] == 'f' && std::isdigit(uint8_t(low[1]))) {
        int n = std::atoi(low.c_str() + 1);
        if (n < 1 || n > 12) return false;
        k->vk = uint16_t(GUI_VK_F1 + n - 1);
    } else {
        bool found = false;
        for (auto& nk : named_keys)
            if (low == nk.name) k->vk = nk.vk, base = nk.chr, found = true;
        if (!found) return false;
    }
    k->chr = key_char(*k, base);
    return true;
}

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
    gui_input_key(t, k.vk, false, k.alt, -1);
    mod(k.alt, GUI_VK_MENU, false);
    mod(k.ctrl, GUI_VK_CONTROL, false);
    mod(k.shift, GUI_VK_SHIFT, false);
    mod(k.caps, GUI_VK_CAPITAL, false);
}

// The key that types a code page 437 character on a US keyboard; characters without a key come
// as the character alone.
key_spec key_for_char(uint8_t c) {
    key_spec k;
    k.chr = c;
    if (std::isalpha(c)) k.vk = uint16_t(std::toupper(c)), k.shift = std::isupper(c);
    else if (std::isdigit(c)) k.vk = c;
    else if (c == ' ') k.vk = GUI_VK_SPACE;
    else if (c == '\n') k.vk = GUI_VK_RETURN, k.chr = 13;
    else if (c == '\t') k.vk = GUI_VK_TAB;
    else if (c < 128 && std::strchr(shifted_digits, c)) k.vk = uint16_t('0' + (std::strchr(shifted_digits, c) - shifted_digits)), k.shift = true;
    else
        for (auto& p : puncts) {
            if (p.plain == char(c)) k.vk = GUI_VK_OEM;
            if (p.shifted == char(c)) k.vk = GUI_VK_OEM, k.shift = true;
        }
    return k;
}

gui_window* find_caption(const script_line& l, size_t i) {
    if (l.words.size() <= i) script_error(l, "a window caption is missing");
    std::string want = to_cp437(word_text(l.words[i]));
    for (gui_handle h : gui_top_levels())
        if (gui_win(h)->text == want) return gui_win(h);
    script_error(l, "no window \"" + word_text(l.words[i]) + "\"");
}

gui_handle find_control(gui_handle parent, const std::string& word) {
    std::string want = word_text(word);
    bool by_id = word[0] != '\x01' && want.size() > 1 && want[0] == '#';
    for (gui_handle c : gui_children(parent)) {
        gui_window* w = gui_win(c);
        if (!w->is_button || !w->visible) continue;
        if (by_id ? w->id == std::atoi(want.c_str() + 1)
                  : strcasecmp(gui_menu_label_plain(w->text).c_str(), to_cp437(want).c_str()) == 0)
            return c;
    }
    return 0;
}

void click_control(gui_handle c) {
    gui_send_message(c, GUI_BM_SETSTATE, 1, 0);
    gui_send_message(c, GUI_BM_SETSTATE, 0, 0);
    gui_input_control_click(c);
}

void run_click(const script_line& l) {
    size_t i = 1;
    int button = 0;
    if (i < l.words.size()) {
        const std::string& b = l.words[i];
        if (b == "left" || b == "right" || b == "middle") button = b == "left" ? 0 : b == "right" ? 1 : 2, i++;
    }
    if (i + 1 >= l.words.size() + 0 || !std::isdigit(uint8_t(l.words[i][0])) ||
        !std::isdigit(uint8_t(l.words[i + 1][0])))
        script_error(l, "click needs a row and a column");
    int row = std::atoi(l.words[i].c_str()), col = std::atoi(l.words[i + 1].c_str());
    bool dbl = i + 2 < l.words.size() && l.words[i + 2] == "double";
    gui_handle t = target();
    if (!t) script_error(l, "no window to click");
    int x = col * cell_w + cell_w / 2, y = row * cell_h + cell_h / 2;
    for (gui_handle c : gui_children(t)) {
        gui_window* w = gui_win(c);
        if (button == 0 && w->is_button && w->visible && x >= w->x && x < w->x + w->w && y >= w->y &&
            y < w->y + w->h) {
            click_control(c);
            if (dbl) click_control(c);
            return;
        }
    }
    gui_input_button(t, button, true, x, y, false);
    gui_input_button(t, button, false, x, y, false);
    if (dbl) {
        gui_input_button(t, button, true, x, y, true);
        gui_input_button(t, button, false, x, y, false);
    }
}

void run_line(const script_line& l) {
    const std::string& cmd = l.words[0];
    gui_handle t = target();
    if (cmd == "key") {
        if (l.words.size() < 2) script_error(l, "key needs a key name");
        for (size_t i = 1; i < l.words.size(); i++) {
            key_spec k;
            if (!parse_key(word_text(l.words[i]), &k)) script_error(l, "unknown key " + word_text(l.words[i]));
            press(k);
        }
    } else if (cmd == "text") {
        if (l.words.size() != 2) script_error(l, "text needs one quoted text");
        for (unsigned char c : to_cp437(word_text(l.words[1]))) press(key_for_char(c));
    } else if (cmd == "click") {
        run_click(l);
    } else if (cmd == "wait") {
        if (l.words.size() != 2) script_error(l, "wait needs a number of hundredths");
        waiting = true;
        wait_until = gui_message_time() + uint32_t(std::max(0, std::atoi(l.words[1].c_str()))) * 10;
    } else if (cmd == "menu") {
        gui_window* w = gui_win(t);
        if (!w || !w->menu) script_error(l, "the window has no menu bar");
        uint16_t id = 0;
        std::vector<std::string> path;
        for (size_t i = 1; i < l.words.size(); i++) path.push_back(to_cp437(word_text(l.words[i])));
        if (path.size() == 1 && l.words[1][0] == '#') id = uint16_t(std::atoi(path[0].c_str() + 1));
        else if (path.empty() || !gui_menu_find_path(w->menu, path, &id))
            script_error(l, "no such menu item");
        gui_post_command(t, id);
    } else if (cmd == "button") {
        if (l.words.size() != 2) script_error(l, "button needs a label or #id");
        gui_handle c = t ? find_control(t, l.words[1]) : 0;
        if (!c) script_error(l, "no control " + word_text(l.words[1]));
        click_control(c);
    } else if (cmd == "answer") {
        script_error(l, "no message box is up");
    } else if (cmd == "close") {
        if (!t) script_error(l, "no window to close");
        gui_input_close(t);
    } else if (cmd == "minimise") {
        if (!t) script_error(l, "no window to minimise");
        gui_input_minimise(t);
    } else if (cmd == "restore") {
        gui_input_restore(find_caption(l, 1)->self);
    } else if (cmd == "activate") {
        gui_input_activate(find_caption(l, 1)->self);
    } else if (cmd == "compact") {
        gui_input_compacting();
    } else if (cmd == "dump") {
        if (l.words.size() != 2) script_error(l, "dump needs a file name");
        std::ofstream out(word_text(l.words[1]), std::ios::binary);
        out << gui_headless_dump();
    } else {
        script_error(l, "unknown command " + cmd);
    }
}

bool hl_pump(bool block) {
    if (waiting) {
        if (!block && gui_message_time() < wait_until) return false;
        waiting = false;
    }
    if (!gui_queue_idle()) return true;
    // Commands that queue nothing (a menu key, a window command) make way for the next one.
    bool ran = false;
    while (script_pos < script.size() && gui_queue_idle() && !waiting) {
        idle_polls = 0;
        run_line(script[script_pos++]);
        ran = true;
    }
    if (ran || waiting) return true;
    if (block || ++idle_polls > 10000) end_run("key script exhausted");
    return false;
}

int box_answer_word(const script_line& l, const std::string& w) {
    int id = w == "ok" ? GUI_ID_OK : w == "cancel" ? GUI_ID_CANCEL : w == "yes" ? GUI_ID_YES
             : w == "no" ? GUI_ID_NO : 0;
    gui_box_button b[3];
    int n = gui_box_buttons(box.type, b);
    for (int i = 0; i < n; i++)
        if (b[i].id == id) return id;
    script_error(l, "the message box has no button " + w);
}

int hl_message_box(gui_handle, std::string_view text, std::string_view caption, uint16_t type) {
    box = open_box{true, std::string(caption), std::string(text), type};
    waiting = false;
    for (;;) {
        if (script_pos >= script.size()) end_run("key script exhausted");
        const script_line& l = script[script_pos++];
        const std::string& cmd = l.words[0];
        int answer = 0;
        if (cmd == "answer" && l.words.size() == 2) {
            answer = box_answer_word(l, word_text(l.words[1]));
        } else if (cmd == "key") {
            for (size_t i = 1; i < l.words.size() && !answer; i++) {
                key_spec k;
                if (!parse_key(word_text(l.words[i]), &k)) script_error(l, "unknown key " + word_text(l.words[i]));
                if (k.vk == GUI_VK_RETURN) answer = gui_box_default(type);
                else if (k.vk == GUI_VK_ESCAPE) answer = gui_box_escape(type);
                else if (k.chr > 0) answer = gui_box_hot(type, k.chr);
            }
        } else if (cmd != "wait") {
            script_error(l, "a message box is up: answer it first");
        }
        if (answer) {
            box = open_box{};
            return answer;
        }
    }
}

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
        for (size_t p; (p = t.find('\t')) != std::string::npos;) t.replace(p, 1, "\\t");
        t = gui_cp437_to_utf8(t);
        out << t;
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
        out << kinds[b->button_kind <= 4 ? b->button_kind : 0] << " " << h << " id " << b->id
            << " \"" << gui_cp437_to_utf8(b->text) << "\" at " << b->x << "," << b->y << " size "
            << b->w << "x" << b->h << (b->check ? " checked" : "") << (b->pushed ? " pushed" : "")
            << (b->focused ? " focus" : "") << (b->visible ? "" : " hidden") << "\n";
    }
    if (gui_caret.owner == w.self) {
        out << "caret " << (gui_caret.y + gui_caret.h / 2) / cell_h << "," << gui_caret.x / cell_w
            << (gui_caret.hide == 0 ? " shown" : " hidden") << "\n";
    }
    if (!c) return;
    for (int r = 0; r < c->rows; r++)
        out << gui_cp437_to_utf8(std::string_view(c->ch).substr(size_t(r * c->cols), size_t(c->cols))) << "\n";
    static const char hex[] = "0123456789ABCDEF";
    for (int r = 0; r < c->rows; r++) {
        std::string line;
        for (int k = 0; k < c->cols; k++) {
            uint8_t a = uint8_t(c->at[size_t(r * c->cols + k)]);
            line += hex[a >> 4];
            line += hex[a & 15];
        }
        out << line << "\n";
    }
}

} // namespace

bool gui_headless_script_wait() { return waiting; }

void gui_headless_script(std::string_view text) {
    script.clear();
    script_pos = 0;
    idle_polls = 0;
    waiting = false;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string::npos || line[a] == '#') continue;
        bool ok;
        script_line l{number, split_words(line, &ok)};
        if (!ok) {
            std::fprintf(stderr, "key script: line %d: a quote is not closed\n", number);
            continue;
        }
        script.push_back(l);
    }
}

std::string gui_headless_dump() {
    std::ostringstream out;
    for (gui_handle h : gui_top_levels()) dump_window(out, *gui_win(h));
    if (box.up) {
        static const char* const types[5] = {"ok", "okcancel", "ok", "yesnocancel", "yesno"};
        out << "box \"" << gui_cp437_to_utf8(box.caption) << "\" " << types[(box.type & 15) <= 4 ? box.type & 15 : 0] << "\n";
        std::istringstream lines(box.text);
        for (std::string l; std::getline(lines, l);) out << "  " << gui_cp437_to_utf8(l) << "\n";
    }
    return out.str();
}

void gui_headless_dump_at_exit() {
    if (dumped || gui_be != &gui_headless_backend) return;
    dumped = true;
    const char* path = std::getenv("QUAX_SCREEN");
    if (!path || !*path) return;
    std::ofstream out(path, std::ios::binary);
    out << gui_headless_dump();
}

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

const gui_backend gui_headless_backend = {
    "headless",  hl_open,  hl_close,  hl_screen,    hl_font,      [] { return 18; },        hl_created,
    hl_destroyed, hl_changed, hl_erase, hl_text,    hl_scroll,    hl_caret,  hl_menu_bar,
    hl_pump,     hl_message_box, hl_cursor, hl_activate,
};
