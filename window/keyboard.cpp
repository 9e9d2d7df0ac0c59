// The keyboard buffer, the key wait with its idle work, key codes and key names, and the Kbd
// built-ins: the half of the keyboard that both programs share (see window/keyboard.h).
#include "window/keyboard.h"
#include <cctype>
#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include "core/cache.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/util.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "lang/element.h"
#include "lang/event.h"
#include "window/display.h"
#include "window/field.h"
#include "window/input.h"
#include "window/window.h"
#include "window/wtext.h"

uint16_t* keyboard_buffer = nullptr;
uint16_t kbd_count = 0, kbd_capacity = 0;
uint8_t kbd_guard = 0;
uint16_t kbd_last_pushed = 0;
uint16_t pending_key = 0;
int32_t kbd_busy_timer = 0;
int16_t mouse_row = 0, mouse_col = 0;
int16_t mouse_buttons = 0;

namespace {

uint8_t stage_done[3];      // the idle stages of the current key wait
uint8_t mouse_held = 0;     // a button was down at the last look
int32_t mouse_press_time = -100000;  // hundredths: when a button was last taken as pressed

constexpr int32_t DOUBLE_PRESS = 40;  // hundredths between two presses of a double press
constexpr int32_t BUSY_AFTER = 28;    // hundredths after a key wait before the busy marker
constexpr uint32_t IDLE_HOOK_AFTER = 16, SWAP_AFTER = 550, REDUCE_AFTER = 2400;

int32_t now() { return disp_read_clock(); }

// Makes room for one more key: the buffer grows by 10 entries into a new array.
bool kbd_make_room() {
    if (kbd_count < kbd_capacity) return true;
    const uint16_t capacity = static_cast<uint16_t>(kbd_capacity + 10);
    auto* grown = static_cast<uint16_t*>(mem_far_alloc(capacity * 2u, "Keyboard Buffer", nullptr));
    if (!grown) return false;
    if (keyboard_buffer) {
        std::memcpy(grown, keyboard_buffer, kbd_count * 2u);
        mem_far_free(keyboard_buffer, "QKB");
    }
    keyboard_buffer = grown;
    kbd_capacity = capacity;
    return true;
}

void kbd_insert(uint16_t key, bool front) {
    kbd_guard = 1;
    if (kbd_make_room()) {
        if (front) {
            std::memmove(keyboard_buffer + 1, keyboard_buffer, kbd_count * 2u);
            keyboard_buffer[0] = key;
        } else {
            keyboard_buffer[kbd_count] = key;
        }
        kbd_count++;
        kbd_last_pushed = key;
    }
    kbd_guard = 0;
}

// The elapsed time of the idle stages: a difference with a non-zero high word (the clock went
// back over midnight, or a very long time passed) is past every limit.
bool passed(int32_t since, int32_t at, uint32_t limit) {
    const uint32_t d = static_cast<uint32_t>(at - since);
    return d > 0xFFFF || d > limit;
}

// --- The key-name table --------------------------------------------------------------------------

struct key_row {
    const char* name;
    uint16_t plain, alt, ctrl, shift;
};

// Rows are searched in order, so for a name that occurs twice the first row with a code in the
// wanted column wins.
constexpr key_row key_names[] = {
    {"esc", 27, 601, 0, 0},
    {"up_arrow", 672, 752, 741, 672},
    {"down_arrow", 680, 760, 745, 680},
    {"tab", 9, 765, 748, 0},
    {"back_tab", 615, 0, 0, 0},
    {"enter", 13, 766, 10, 0},
    {"enter", 0, 728, 0, 0},
    {"backspace", 8, 614, 127, 0},
    {"right_arrow", 677, 757, 716, 0},
    {"left_arrow", 675, 755, 715, 0},
    {"home", 671, 751, 719, 0},
    {"page_up", 673, 753, 732, 0},
    {"page_down", 681, 761, 718, 0},
    {"space_bar", 32, 0, 0, 0},
    {"end", 679, 759, 717, 0},
    {"ins", 682, 762, 746, 0},
    {"del", 683, 763, 747, 0},
    {"-", 0, 730, 742, 0},
    {"-", 0, 674, 31, 0},
    {"+", 0, 731, 744, 0},
    {"+", 0, 678, 0, 0},
    {"*", 0, 0, 750, 0},
    {"*", 0, 655, 0, 0},
    {"/", 0, 653, 749, 0},
    {"/", 0, 764, 0, 0},
    {"5", 0, 743, 0, 0},
    {";", 0, 639, 0, 0},
    {"'", 0, 640, 0, 0},
    {",", 0, 651, 0, 0},
    {".", 0, 652, 0, 0},
    {"[", 0, 626, 0, 0},
    {"]", 0, 627, 29, 0},
    {"`", 0, 641, 0, 0},
    {"\\", 0, 643, 28, 0},
    {"f11", 733, 739, 737, 735},
    {"f12", 734, 740, 738, 736},
    {"break", 0, 0, 813, 0},
    {"left_mouse_button", 800, 0, 0, 0},
    {"right_mouse_button", 801, 0, 0, 0},
    {"center_mouse_button", 802, 0, 0, 0},
    {"left_mouse_dclick", 803, 0, 0, 0},
    {"right_mouse_dclick", 804, 0, 0, 0},
    {"center_mouse_dclick", 805, 0, 0, 0},
};
static_assert(std::size(key_names) == 43);

// The letters of the Alt combinations by BIOS scan code: the US keyboard's three letter rows.
struct letter_row {
    uint16_t first;
    const char* letters;
};
constexpr letter_row alt_letters[] = {{616, "qwertyuiop"}, {630, "asdfghjkl"}, {644, "zxcvbnm"}};

const char* alt_letter(uint16_t code) {
    static char one[2];
    for (const letter_row& r : alt_letters) {
        const size_t n = std::strlen(r.letters);
        if (code >= r.first && code < r.first + n) {
            one[0] = r.letters[code - r.first];
            return one;
        }
    }
    return nullptr;
}

uint16_t alt_letter_code(char c) {
    for (const letter_row& r : alt_letters)
        if (const char* p = std::strchr(r.letters, c)) return static_cast<uint16_t>(r.first + (p - r.letters));
    return 0;
}

bool contains_nocase(const char* text, const char* part) {
    const size_t n = std::strlen(part);
    for (const char* p = text; *p; p++)
        if (strncasecmp(p, part, n) == 0) return true;
    return false;
}

// Removes the first occurrence of part from text; true when there was one.
bool take_part(char* text, const char* part) {
    char* at = std::strstr(text, part);
    if (!at) return false;
    const size_t n = std::strlen(part);
    std::memmove(at, at + n, std::strlen(at + n) + 1);
    return true;
}

// The code of one character followed by "_key" with the modifiers, or 0 when the name must be
// looked up in the table. Ctrl and shift make codes of letters only (and ctrl of "@"): a digit or
// a sign has no such code of its own, and "ctrl_]_key" is found in the table.
uint16_t char_key(unsigned char c, bool alt, bool ctrl, bool shift) {
    const bool letter = c >= 'a' && c <= 'z';
    if (ctrl) return c == '@' ? 603 : letter ? static_cast<uint16_t>(c - 96) : 0;
    if (shift) return letter ? static_cast<uint16_t>(c - 32) : 0;
    if (!alt) return c;
    if (c >= '1' && c <= '9') return static_cast<uint16_t>(719 + (c - '0'));
    static constexpr struct { char c; uint16_t code; } signs[] = {
        {'\'', 640}, {'*', 655}, {'+', 731}, {',', 651}, {'-', 730}, {'.', 652},
        {'/', 653},  {'0', 729}, {';', 639}, {'[', 626}, {']', 627}, {'`', 641}};
    for (const auto& s : signs)
        if (s.c == static_cast<char>(c)) return s.code;
    if (letter) return alt_letter_code(static_cast<char>(c));
    return c;
}

} // namespace

// --- The buffer ----------------------------------------------------------------------------------

void kbd_push_key(uint16_t key) { kbd_insert(key, false); }

void kbd_push_front(uint16_t key) { kbd_insert(key, true); }

uint16_t kbd_pop_key() {
    if (kbd_guard || kbd_count == 0) return 0;
    const uint16_t key = keyboard_buffer[0];
    kbd_count--;
    std::memmove(keyboard_buffer, keyboard_buffer + 1, kbd_count * 2u);
    return key;
}

void kbd_flush() {
    if (kbd_guard) return;
    kbd_drain_device();
    if (keyboard_buffer) mem_far_free(keyboard_buffer, "QKB");
    keyboard_buffer = nullptr;
    kbd_count = kbd_capacity = 0;
    mouse_buttons = 0;
}

uint16_t kbd_mouse_key(int16_t buttons) {
    if (buttons == 0) {
        mouse_held = 0;
        return 0;
    }
    uint16_t key = buttons & 1 ? 800 : buttons & 2 ? 801 : buttons & 4 ? 802 : 0;
    if (!key) return 0;
    const int32_t t = now();
    if (!mouse_held && !passed(mouse_press_time, t, DOUBLE_PRESS - 1)) key += 3;
    else mouse_press_time = t;
    mouse_held = 1;
    return key;
}

void kbd_reset_idle() {
    std::memset(stage_done, 0, sizeof stage_done);
    kbd_busy_timer = 0;
}

// Part of every poll: the busy marker comes on a while after a key wait ended without another.
void kbd_busy_check() {
    if (kbd_busy_timer && passed(kbd_busy_timer, now(), BUSY_AFTER)) {
        disp_busy(true);
        kbd_busy_timer = 0;
    }
}

uint16_t kbd_poll_result() {
    if (pending_key) return pending_key;
    return kbd_count && !kbd_guard ? keyboard_buffer[0] : 0;
}

// What job slots test before each line: the pending key (Ctrl-Break enters the debugger).
int inp_pending_key() { return pending_key; }
void inp_clear_pending_key() { pending_key = 0; }

// --- The key wait --------------------------------------------------------------------------------

int16_t kbd_wait_key() {
    kbd_reset_idle();
    bool started = false;
    int32_t t = 0;
    qfarheapcheck(0);
    disp_busy(false);
    while (!pending_key && !quit_flag && !state_has(exit_requested)) {
        disp_show_cursor(true);
        kbd_poll();
        if (pending_key) break;
        // A popped 0 (a name Kbd:Put did not know) counts as no key: the next one is taken.
        do pending_key = kbd_pop_key();
        while (!pending_key && kbd_count && !kbd_guard);
        if (pending_key) break;
        const int32_t at = now();
        if (!started) t = at, started = true;
        if (!stage_done[0] && passed(t, at, IDLE_HOOK_AFTER)) {
            stage_done[0] = 1;
            if (cur_window) {
                win_run_hook("idle");
                if (cur_window && !cur_window->input && (cur_window->flags & WIN_FIELDS_DIRTY))
                    fld_refresh_all();
                t = now();
                disp_show_cursor(true);
            }
        } else if (stage_done[0] && !stage_done[1] && passed(t, at, SWAP_AFTER)) {
            if (win_swap_out_all(true)) {
                t = now();
            } else {
                stage_done[1] = 1;
                mem_flush('i');
                fio_commit_all();
            }
        } else if (stage_done[0] && stage_done[1] && !stage_done[2] && passed(t, at, REDUCE_AFTER)) {
            stage_done[2] = 1;
            mem_flush('r');
            fio_commit_all();
        } else {
            kbd_wait_pass(stage_done[2] != 0);
        }
    }
    const uint16_t key = pending_key;
    pending_key = 0;
    disp_show_cursor(false);
    kbd_busy_timer = now();
    return static_cast<int16_t>(key);
}

bool kbd_wait_escape() {
    kbd_flush();
    const int16_t key = kbd_wait_key();
    kbd_flush();
    return key == KEY_ESC;
}

quax* kbd_read_key(bool events) {
    const uint16_t key = static_cast<uint16_t>(kbd_wait_key());
    if (key == 0) return nullptr;
    if (!events || !state_has(startup_complete) || state_has(caches_building)) {
        if (key == KEY_ESC) return val_word(std_esc_key);
        const char one[2] = {static_cast<char>(key > 600 ? 0 : key), 0};
        return stoq(one);
    }
    quax* name = key_to_name(key);
    name = menu_mouse_key(name);
    if (!name) return nullptr;
    if (quax* answer = event_builtin_do(name, val_word(std_key))) {
        const char* t = qtos(answer);
        const size_t n = t ? std::strlen(t) : 0;
        // The true value says a handler used the key: it goes on as it is, for the reader to drop.
        if ((n == 5 && strcasecmp(t + 1, "_key") == 0) || val_equal(answer, val_true())) {
            name = answer;
        } else if (t) {
            char lower[256];
            std::snprintf(lower, sizeof lower, "%s", t);
            for (char* p = lower; *p; p++) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            name = stoq(lower);
        } else {
            name = answer;
        }
        if (cur_window && !cur_window->input && (cur_window->flags & WIN_REDRAW_AT_KEY))
            fld_refresh_all();
    }
    return menu_route_key(name);
}

quax* kbd_read_key_at_cursor(const char* shape) {
    win_repaint_line();
    win_scroll_at_bottom();
    int16_t row = 0, col = 0;
    if (win_cursor_screen_pos(&col, &row)) return nullptr;
    disp_set_cursor(row, col);
    const char* old = disp_set_cursor_shape(shape);
    quax* key = kbd_read_key(true);
    disp_set_cursor_shape(old);
    return key;
}

// --- Names ---------------------------------------------------------------------------------------

void kbd_key_name(uint16_t key, char out[32]) {
    bool alt = key & KEY_ALT_BIT, ctrl = key & KEY_CTRL_BIT, shift = key & KEY_SHIFT_BIT;
    const uint16_t code = key & 0xFFF;
    char base[24] = "";
    if (code >= 33 && code <= 126) {
        base[0] = static_cast<char>(code);
        shift = false;  // "A" and "a" differ by the character
    } else if (code >= 659 && code <= 668) {
        std::snprintf(base, sizeof base, "f%d", code - 658);
    } else if (code >= 684 && code <= 693) {
        std::snprintf(base, sizeof base, "f%d", code - 683), shift = true;
    } else if (code >= 694 && code <= 703) {
        std::snprintf(base, sizeof base, "f%d", code - 693), ctrl = true;
    } else if (code >= 704 && code <= 713) {
        std::snprintf(base, sizeof base, "f%d", code - 703), alt = true;
    } else if (code >= 720 && code <= 729) {
        // Alt with a digit of the top row; Alt-0 (729) comes after Alt-9 there.
        std::snprintf(base, sizeof base, "%d", (code - 719) % 10), alt = true;
    } else if (code == 9 && shift) {
        // Shift-Tab of the window procedure: the same key as the BIOS's back tab.
        std::strcpy(base, "back_tab"), shift = false;
    } else if (code >= 1 && code <= 26 && code != 8 && code != 9 && code != 10 && code != 13) {
        base[0] = static_cast<char>(code + 96), ctrl = true;
    } else if (const char* letter = alt_letter(code)) {
        std::strcpy(base, letter), alt = true;
    }
    if (!base[0]) {
        for (const key_row& r : key_names) {
            if (r.plain == code) std::strcpy(base, r.name);
            else if (r.ctrl == code) std::strcpy(base, r.name), ctrl = true;
            else if (r.alt == code) std::strcpy(base, r.name), alt = true;
            else if (r.shift == code) std::strcpy(base, r.name), shift = true;
            if (base[0]) break;
        }
    }
    if (!base[0]) base[0] = static_cast<char>(code & 0xFF);
    std::snprintf(out, 32, "%s%s%s%s", alt ? "alt_" : "", ctrl ? "ctrl_" : "", shift ? "shift_" : "",
                  base);
    if (!contains_nocase(out, "mouse") && !contains_nocase(out, "bar"))
        std::strncat(out, "_key", 31 - std::strlen(out));
}

quax* key_to_name(uint16_t key) {
    char name[32];
    kbd_key_name(key, name);
    quax* v = stoq(name);
    if (v && v->size > 8) store_save_at_level(0, v);
    if (v) v->kind |= QK_PERMANENT;
    if (job_slot_current) {
        if (v) quaxcpy(&job_slot_current->last_key, v);
        else job_slot_current->last_key = quax{};
    }
    quax* s = cur_window ? win_current_structure() : nullptr;
    if (std::strstr(name, "mouse") && s && !q_is_null(s)) {
        mse_position();
        window_record* w = cur_window;
        const bool row_in = mouse_row >= 1 && mouse_row <= w->len;
        const bool col_in = mouse_col >= 1 && mouse_col <= w->wid;
        class_put_int(row_in ? mouse_row : 0, "mouserow", s);
        class_put_int(col_in ? mouse_col : 0, "mousecol", s);
        // A click on the frame's top left corner closes the window as Esc does.
        if (mouse_row == 0 && mouse_col >= 0 && mouse_col < 4) return val_word(std_esc_key);
    }
    return v;
}

std::string kbd_lower_name(quax* key) {
    std::string s = val_text_string(key);
    util_lower_text(s.data());
    return s;
}

uint16_t name_to_key(const char* text) {
    if (!text) return 0;
    const size_t len = std::strlen(text);
    if (len == 5 && strcasecmp(text + 1, "_key") == 0) return static_cast<unsigned char>(text[0]);
    char name[64];
    if (len >= sizeof name) return 0;
    for (size_t i = 0; i <= len; i++) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    const bool ctrl = take_part(name, "ctrl_");
    const bool alt = take_part(name, "alt_");
    const bool shift = take_part(name, "shift_");
    const size_t n = std::strlen(name);
    if (n == 5 && std::strcmp(name + 1, "_key") == 0)
        if (uint16_t code = char_key(static_cast<unsigned char>(name[0]), alt, ctrl, shift)) return code;
    if (name[0] == 'f' && n >= 6 && n <= 7 && std::strcmp(name + n - 4, "_key") == 0 &&
        std::isdigit(static_cast<unsigned char>(name[1])) &&
        (n == 6 || std::isdigit(static_cast<unsigned char>(name[2])))) {
        const int f = std::atoi(name + 1);
        if (f >= 1 && f <= 10) return static_cast<uint16_t>(f + (ctrl ? 693 : shift ? 683 : alt ? 703 : 658));
    }
    if (char* cut = std::strstr(name, "_key")) *cut = 0;
    for (const key_row& r : key_names) {
        if (std::strcmp(r.name, name) != 0) continue;
        const uint16_t code = ctrl ? r.ctrl : alt ? r.alt : shift ? r.shift : r.plain;
        if (code) return code;
    }
    return 0;
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* kbd_builtin_get(quax* shape) {
    win_select();
    window_record* w = cur_window;
    if (!w) return nullptr;
    if (w->fields && w->fields->count > 0 && !(w->flags & WIN_KBD_LOOP_RUN)) {
        w->flags |= WIN_KBD_LOOP_RUN;
        fld_run();
        return job_slot_current ? qmemptr(&job_slot_current->last_key) : nullptr;
    }
    char form[3] = {0, 0, 0};
    if (const char* t = qtos(shape)) std::strncpy(form, t, 2);
    quax* key = nullptr;
    for (;;) {
        key = kbd_read_key_at_cursor(form);
        if (cur_window && cur_window->input) inp_refresh_pending();
        if (!key || !cur_window || !cur_window->input || quax_return_tf) break;
        const char* t = qtos(key);
        if (t && std::strcmp(t, "esc_key") == 0) break;
    }
    return key;
}

quax* kbd_builtin_put(quax* text) {
    const char* t = qtos(text);
    if (!t) return val_true();
    if (std::strchr(t, '_')) {
        kbd_push_key(name_to_key(t));
    } else {
        for (const char* p = t; *p; p++) kbd_push_key(static_cast<unsigned char>(*p));
    }
    return val_true();
}

quax* kbd_builtin_bye() {
    kbd_flush();
    return nullptr;
}

quax* kbd_builtin_hit() {
    kbd_pump_all();
    return kbd_poll() ? itoq(1) : nullptr;
}

quax* kbd_builtin_got() {
    if (!job_slot_current || q_is_null(&job_slot_current->last_key)) return nullptr;
    return qmemptr(&job_slot_current->last_key);
}
