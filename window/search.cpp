// Search and replace in the text that the current window's input field edits. The search walks
// the text by line numbers, from the line being edited, with a column within the line; only the
// line that holds a match becomes the cursor line. Columns are those of the line as the field
// holds it (from the window's indent on).
//
// Backward, a search from the cursor looks at matches that begin before it (with the cursor in
// the first column: the whole line), and each line above from its end, a match that ends the line
// included. An empty search string finds nothing.
#include "window/search.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store.h"
#include "lang/text.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

constexpr int16_t SRCH_LINE_MAX = 511;  // characters of a line the field can hold
constexpr int32_t SRCH_PAUSE = 400;     // hundredths "Cannot find" stays

struct search_flags {
    int32_t count = 0;
    bool back = false, global = false, no_ask = false, any_case = false, words = false;
};
search_flags read_flags(const char* text) {
    search_flags f;
    bool number_seen = false;
    for (const char* p = text ? text : ""; *p; p++) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (c >= '0' && c <= '9' && !number_seen) {
            while (*p >= '0' && *p <= '9') f.count = std::min<int32_t>(f.count * 10 + (*p++ - '0'), 32767);
            number_seen = true;
            p--;
        } else if (c == 'b') {
            f.back = true;
        } else if (c == 'g') {
            f.global = true;
        } else if (c == 'n') {
            f.no_ask = true;
        } else if (c == 'u') {
            f.any_case = true;
        } else if (c == 'w') {
            f.words = true;
        }
    }
    f.count = std::max<int32_t>(f.count, 1);
    return f;
}

bool word_char(unsigned char c) { return c < 128 && std::isalnum(c); }

// A match at p of the pattern: its case when asked for, and with the filter w no letter or digit
// right beside it (a missing neighbour passes).
bool keeps(const std::string& line, size_t p, const std::string& pattern, const search_flags& f) {
    if (!f.any_case && line.compare(p, pattern.size(), pattern) != 0) return false;
    if (f.words) {
        if (p > 0 && word_char(static_cast<unsigned char>(line[p - 1]))) return false;
        const size_t after = p + pattern.size();
        if (after < line.size() && word_char(static_cast<unsigned char>(line[after]))) return false;
    }
    return true;
}
bool same_nocase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The first kept match at or after from, or -1.
int32_t find_forward(const std::string& line, int32_t from, const std::string& pattern, const search_flags& f) {
    for (int32_t p = std::max(from, 0); p + static_cast<int32_t>(pattern.size()) <= static_cast<int32_t>(line.size()); p++)
        if (same_nocase(line.c_str() + p, pattern.c_str(), pattern.size()) && keeps(line, static_cast<size_t>(p), pattern, f))
            return p;
    return -1;
}
// The kept match nearest to from going back (matches beginning at from or before), or -1.
int32_t find_backward(const std::string& line, int32_t from, const std::string& pattern, const search_flags& f) {
    from = std::min<int32_t>(from, static_cast<int32_t>(line.size()) - static_cast<int32_t>(pattern.size()));
    for (int32_t p = from; p >= 0; p--)
        if (same_nocase(line.c_str() + p, pattern.c_str(), pattern.size()) && keeps(line, static_cast<size_t>(p), pattern, f))
            return p;
    return -1;
}

std::string text_of(quax* v) {
    const char* t = q_is_null(v) ? nullptr : val_get_text(v);
    return t ? t : "";
}

void show_message(const char* text) {
    if (window_record* w = cur_window) win_draw_message(1, text, w);
}
void own_message() {
    if (window_record* w = cur_window) win_draw_message(w->message ? 1 : 0, w->message, w);
}

// A waiting key is taken; true when it was Esc.
bool escape_waiting() {
    if (!kbd_poll()) return false;
    const int16_t k = kbd_wait_key();
    return k == 27 || k == 0;
}

// "Replace?": 'y', 'n', or 0 for Esc.
char ask_replace() {
    show_message("Replace?");
    char answer = 0;
    for (;;) {
        const int16_t k = kbd_wait_key();
        if (k == 27 || k <= 0) break;
        const int c = std::tolower(k < 256 ? k : 0);
        if (c == 'y' || c == 'n') {
            answer = static_cast<char>(c);
            break;
        }
    }
    own_message();
    return answer;
}

// The match at the cursor replaced; false when the line would grow too long or the edit went away.
bool replace_at_cursor(size_t match_length, const std::string& replacement) {
    input_record* in = inp_active_field();
    if (!in || !in->buffer) return false;
    const int32_t length = static_cast<int32_t>(std::strlen(in->buffer));
    if (length - static_cast<int32_t>(match_length) + static_cast<int32_t>(replacement.size()) > SRCH_LINE_MAX) {
        err_raise(333, "Input line too long (512 character max)");
        return false;
    }
    inp_shift_chars(static_cast<int16_t>(-static_cast<int32_t>(match_length)));
    if (!replacement.empty()) inp_shift_chars(static_cast<int16_t>(replacement.size()));
    window_record* w = cur_window;
    if (!w || (in = inp_active_field()) == nullptr || !in->buffer) return false;
    const int32_t p = w->curcol - in->inpcol + in->view_col;
    if (p < 0 || p + static_cast<int32_t>(replacement.size()) > in->capacity) return false;
    std::memcpy(in->buffer + p, replacement.data(), replacement.size());
    in->flags |= INP_EDITED;
    inp_show_line();
    inp_store_line();
    return cur_window == w && inp_active_field();
}

}  // namespace

quax* srch_goto(int16_t column, quax* line, quax* field_text) {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in || !line || q_is_null(line) || !q_is_record(line)) return line;
    quax* a = text_get_top(line);
    quax* b = field_text ? text_get_top(field_text) : nullptr;
    if (!a || !b || line_in_memory(a) != line_in_memory(b)) return line;
    if (line_in_memory(a) ? a != b
                          : store_record_number(a) != store_record_number(b) ||
                                store_file_number(a) != store_file_number(b))
        return line;
    const int32_t row = text_line_number(line) - in->view_row + in->inprow;
    win_goto_row(static_cast<int16_t>(std::clamp<int32_t>(row, -32767, 32767)), true);
    if (cur_window != w || (in = inp_active_field()) == nullptr) return line;
    win_goto_col(static_cast<int16_t>(in->inpcol + column - in->view_col));
    return line;
}

const char* srch_find_back(int16_t start, const char* text, const char* pattern) {
    if (!text || !*text || !pattern || !*pattern) return nullptr;
    const int32_t length = static_cast<int32_t>(std::strlen(text)), plen = static_cast<int32_t>(std::strlen(pattern));
    // From the end, the last place the pattern fits is looked at too: a match may end the line.
    int32_t from = start == 0 ? length - plen : std::min<int32_t>(start, length - plen);
    for (int32_t p = from; p >= 0; p--)
        if (same_nocase(text + p, pattern, static_cast<size_t>(plen))) return text + p;
    return nullptr;
}

void srch_run(char mode, const char* search, const char* replacement, const char* flag_text) {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in) return;
    const std::string pattern = search ? search : "";
    const std::string with = replacement ? replacement : "";
    const search_flags f = read_flags(flag_text);
    int32_t count = f.count;
    const bool replacing = mode == 'r';
    if (!pattern.empty()) {
        int32_t column;
        if (replacing && f.global) {
            quax* first = text_get_line(0, &in->line_value);
            if (first) srch_goto(0, first, &in->line_value);
            if (cur_window != w || (in = inp_active_field()) == nullptr) return;
            column = 0;
        } else {
            column = w->curcol - in->inpcol + in->view_col;
        }
        kbd_flush();
        int32_t k = text_line_number(&in->line_value);
        // Backward from the cursor: matches beginning before it; from the first column, the line.
        int32_t back_from = column > 0 ? column - 1 : INT16_MAX;
        for (;;) {
            if (escape_waiting()) break;
            qfarheapcheck(0);
            if (cur_window != w || (in = inp_active_field()) == nullptr || quit_flag) return;
            quax* line = text_get_line(static_cast<uint16_t>(k), &in->line_value);
            if (!line) break;
            quax line_ref{};
            quaxcpy(&line_ref, line);
            const std::string text = inp_held_text(&line_ref);
            const int32_t at = f.back ? (back_from >= 0 ? find_backward(text, back_from, pattern, f) : -1)
                                      : find_forward(text, column, pattern, f);
            if (at < 0) {
                line_record* top = line_get(text_get_top(&in->line_value));
                const int32_t last = top ? top->line_count : 0;
                if (f.back ? k <= 0 : k >= last) break;
                k += f.back ? -1 : 1;
                column = 0;
                back_from = INT16_MAX;
                char note[40];
                std::snprintf(note, sizeof note, "Searching Line %d", static_cast<int>(k + 1));
                show_message(note);
                continue;
            }
            srch_goto(static_cast<int16_t>(at), &line_ref, &in->line_value);
            if (cur_window != w || (in = inp_active_field()) == nullptr) return;
            if (!replacing) {
                count--;
                if (f.global || count <= 0) break;
                column = at + 1;
                back_from = at - 1;
                continue;
            }
            const char answer = f.no_ask ? 'y' : ask_replace();
            if (cur_window != w || (in = inp_active_field()) == nullptr) return;
            if (!answer) break;
            if (answer == 'y') {
                if (!replace_at_cursor(pattern.size(), with)) break;
                column = at + static_cast<int32_t>(with.size());
                back_from = at - 1;
            } else {
                column = at + 1;
                back_from = at - 1;
            }
            count--;
            if (!f.global && count < 1) break;
        }
    }
    if (cur_window != w || !inp_active_field()) return;
    if (count > 0) {
        std::string note = "Cannot find \"" + pattern + "\"";
        show_message(note.c_str());
        win_pause(SRCH_PAUSE, false);
        kbd_flush();
    }
    if ((w = cur_window) == nullptr) return;
    w->flags |= WIN_TEXT_CHANGED;
    own_message();
}

quax* win_builtin_srch(quax* search, quax* flags) {
    win_select();
    const std::string s = text_of(search), f = text_of(flags);
    srch_run('s', s.c_str(), nullptr, f.c_str());
    return val_true();
}

quax* win_builtin_repl(quax* search, quax* replacement, quax* flags) {
    win_select();
    const std::string s = text_of(search), r = text_of(replacement), f = text_of(flags);
    srch_run('r', s.c_str(), r.c_str(), f.c_str());
    return val_true();
}
