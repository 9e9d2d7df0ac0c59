// Message boxes: Msg:Add, the type words, the box in cells with its buttons (see msgbox.h).
#include "window/msgbox.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/event.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "window/field.h"
#include "window/magic.h"
#include "window/menu.h"
#include "window/window.h"

namespace {

// The definition text of each box type: "button" lines with the row and the column of each
// button to fill in (row, column, row, column). The first button is the default and takes the
// focus first. A button that returns null means "yes", one that returns "esc_key" means "no".
struct msg_button_template {
    uint8_t type;
    const char* text;
};
constexpr msg_button_template templates[] = {
    {MSG_OK, "button:\"&Ok\" row:%d col:%d len:3 wid:10 Action:\"Return (Null)\""},
    {MSG_CANCEL, "button:\"&Ok\" row:%d col:%d len:3 wid:10 Action:\"Return (Null)\"  \n"
                 "button:\"&Cancel\" row:%d col:%d len:3 wid:10 action:\"Return ('esc_key')\""},
    {MSG_YES, "button:\"&Yes\" row:%d col:%d len:3 wid:10 Action:\"Return (Null)\"  \n"
              "button:\"&No\" row:%d col:%d len:3 wid:10 action:\"Return ('esc_key')\""},
    {MSG_NO, "button:\"&No\" row:%d col:%d len:3 wid:10 Action:\"Return ('esc_key')\"\n"
             "button:\"&Yes\" row:%d col:%d len:3 wid:10 action:\"Return (Null)\""},
};

// Searched in this order: the first word found in the type decides.
struct type_name {
    const char* word;
    uint8_t type;
};
constexpr type_name type_words[] = {{"ok", MSG_OK}, {"cancel", MSG_CANCEL}, {"yes", MSG_YES}, {"no", MSG_NO}};

std::string lowered_type(const char* type_word) {
    std::string t = type_word ? type_word : "";
    if (t.size() > 79) t.resize(79);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

bool is_text_line(quax* v) {
    line_record* r = v && q_is_record(v) ? line_get(v) : nullptr;
    return r && (r->flags & LR_TEXT_LINE);
}

bool is_esc(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    return t && util_compare_text_nocase(t, "esc_key") == 0;
}

// The lines of a text separated by "\n", empty lines kept and trailing ones dropped. They are
// permanent while the box is up, so that a memory flush during its wait keeps them.
quax* lines_of(const char* text) {
    std::string t = text ? text : "";
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    if (t.empty()) return nullptr;
    quax* first = nullptr;
    quax* last = nullptr;
    for (size_t from = 0;;) {
        size_t end = t.find('\n', from);
        std::string piece = t.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        last = text_append_line(piece.c_str(), last);
        if (!last) break;
        last->kind |= QK_PERMANENT;
        if (!first) first = last;
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return first;
}

// Frees the lines made by lines_of.
void free_lines(quax* lines) {
    if (q_is_null(lines)) return;
    for (quax* l = line_value(lines); l; l = text_get_next(l)) l->kind &= static_cast<uint8_t>(~QK_PERMANENT);
    store_delete_value(lines);
}

} // namespace

std::string msg_text_lines(quax* text, bool expand) {
    std::string out;
    quax* first = q_is_null(text) ? nullptr : line_value(text);
    const uint16_t indent = first ? text_line_indent(0, first) : 0;
    bool continued = false;
    for (quax* l = first; l; l = text_get_next(l)) {
        const uint16_t here = text_line_indent(0, l);
        const char* t = qtos(l);
        if (l != first && t && *t && here < indent) break;
        std::string line = t ? t : "";
        line.erase(0, std::min<size_t>(indent, line.find_first_not_of(' ') == std::string::npos
                                                   ? line.size() : line.find_first_not_of(' ')));
        char* e = magic_expand(expand, line.c_str());
        if (l != first && !continued) out += '\n';
        std::string piece = e ? e : "";
        if (e) mem_far_free(e, "MMS");
        // As the box in cells prints it: a line ending in "&" goes on with the next, the blanks
        // before the "&" kept as one.
        continued = expand && !piece.empty() && piece.back() == '&';
        if (continued) {
            piece.pop_back();
            const size_t end = piece.find_last_not_of(' ');
            const size_t keep = end == std::string::npos ? 0 : end + 1;
            if (keep < piece.size()) piece.resize(keep + 1);
        }
        out += piece;
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

uint8_t msg_type_of(const char* type_word) {
    const std::string t = lowered_type(type_word);
    if (t.empty()) return MSG_OK;
    for (const type_name& w : type_words)
        if (t.find(w.word) != std::string::npos) return w.type;
    return 0;
}

bool msg_is_error(const char* type_word) {
    const std::string t = lowered_type(type_word);
    return t.find('!') != std::string::npos || t.find("stop") != std::string::npos;
}

bool msg_show_box(const char* title, const char* type_word, quax* text, bool expand) {
    const uint8_t type = msg_type_of(type_word);
    if (!type) {
        err_raise(801, "Unknown message type", lowered_type(type_word).c_str());
        return false;
    }
    return msg_box_form(type, msg_is_error(type_word), title, text, expand);
}

int msg_box_text(const char* title, const char* text, const char* type_word) {
    quax lines{};
    if (quax* l = lines_of(text)) quaxcpy(&lines, l);
    const bool yes = msg_show_box(title, type_word, q_is_null(&lines) ? nullptr : &lines, false);
    free_lines(&lines);
    return yes ? 1 : 0;
}

bool msg_box_in_cells(uint8_t box_type, bool error, const char* title, quax* text, bool expand) {
    char* shown_title = magic_expand(expand, title ? title : "");
    const int16_t title_len = static_cast<int16_t>(shown_title ? std::strlen(shown_title) : 0);
    if (shown_title) mem_far_free(shown_title, "MMS");
    run_push_frame();
    event_builtin_add(nullptr, nullptr, nullptr);

    const int16_t rows = video.screen_rows, cols = video.screen_cols;
    int16_t width = 30, lines = 4;
    if (!q_is_null(text)) {
        // The text is measured as the box will show it, {..} expanded or not, whatever the
        // window below (if any) does with its own texts.
        const int8_t measured_as = magic_measure_as(expand ? 1 : 0);
        width = std::max<int16_t>(magic_widest_line(rows, expand, text), static_cast<int16_t>(title_len + 4));
        width = std::max<int16_t>(width, 30);
        const int32_t n = magic_count_lines(static_cast<int16_t>(text_line_indent(0, text)), width, text);
        lines = static_cast<int16_t>(std::min<int32_t>(n, rows) + 4);
        magic_measure_as(measured_as);
    }
    win_load_current();
    window_record* below = cur_window;
    // A text shown as it stands is no window definition: it is put in after the window is made,
    // so that no line of an error message is taken for a definition item.
    // Until the screen exists no window can be made.
    if (win_display_started())
        win_create(static_cast<int16_t>((rows - lines) / 2 + 1), static_cast<int16_t>((cols - width) / 2 + 1),
                   lines, width, 0, nullptr, title, error ? "error" : "message", "l",
                   expand ? text : nullptr);
    window_record* w = win_display_started() ? cur_window : nullptr;
    bool yes = false;
    if (!w || w == below) {
        // No window could be made (no screen yet, or the job holds as many as it may): the box
        // is written on the error output, so that what it had to say is not lost.
        std::fprintf(stderr, "\n%s\n%s\n", title ? title : "", msg_text_lines(text, false).c_str());
        std::fflush(stderr);
        w = nullptr;
    }
    if (w && job_slot_current) {
        if (!expand && !q_is_null(text)) {
            w->magic = 0;
            quaxcpy(job_slot_current->window_texts + w->number, text);
            win_paint_text();
        }
        const int16_t row = static_cast<int16_t>(w->len - 2);
        const int16_t m = static_cast<int16_t>((w->wid - 20) / 4);
        int16_t first = static_cast<int16_t>(m + 1), second = static_cast<int16_t>(w->wid - 10 - m + 1);
        if (box_type == MSG_OK) first = static_cast<int16_t>(w->wid / 2 - 4);
        if (box_type == MSG_NO) std::swap(first, second);
        const char* form = "";
        for (const msg_button_template& t : templates)
            if (t.type == box_type) form = t.text;
        char filled[512];
        std::snprintf(filled, sizeof filled, form, row, first, row, second);
        quax buttons{};
        if (quax* b = val_split_lines(filled)) quaxcpy(&buttons, b);
        if (quax* top = q_is_null(&buttons) ? nullptr : line_value(&buttons)) {
            top->kind |= QK_PERMANENT;
            menu_parse_block(&buttons);
            top->kind &= static_cast<uint8_t>(~QK_PERMANENT);
            store_delete_value(&buttons);
        }
        fld_refresh_all();
        if (cur_window && cur_window->fields && cur_window->fields->count > 0) {
            fld_run();
            quax* result = &job_slot_current->return_value;
            yes = !is_esc(result) && !is_esc(&job_slot_current->last_key);
        }
        // The box's text belongs to its caller.
        if (cur_window == w) job_slot_current->window_texts[w->number] = quax{};
    }
    run_pop_frame();
    return yes;
}

quax* msg_builtin_add() {
    quax v[3] = {};
    quax text{};
    quax* f = run_frame_head();
    for (quax& slot : v) {
        line_record* r = f ? line_of(f) : nullptr;
        if (!(r && r->count > r->first_operand && run_operand_base >= 0 && r->count > run_operand_base)) break;
        quax* p = run_pop_operand();
        if (is_text_line(p)) {
            quaxcpy(&text, p);
            break;
        }
        quaxcpy(&slot, p);
    }
    if (q_is_null(&text) && !q_is_null(&v[2])) text = v[2];
    if (q_is_null(&text) && !q_is_null(&run_pending_block)) {
        text = run_pending_block;
        run_pending_block = quax{};
    }
    const char* t = q_is_null(&v[0]) ? nullptr : qtos(&v[0]);
    const std::string title = t ? t : "";
    const char* k = q_is_null(&v[1]) ? nullptr : qtos(&v[1]);
    const std::string type = k ? k : "";
    quax lines{};
    quax* shown = &text;
    if (!q_is_null(&text) && !q_is_record(qmemptr(&text))) {
        // A plain text is a box of its lines.
        if (quax* l = lines_of(qtos(&text))) quaxcpy(&lines, l);
        shown = &lines;
    }
    const bool yes = msg_show_box(title.c_str(), type.c_str(), q_is_null(shown) ? nullptr : shown, true);
    free_lines(&lines);
    return yes ? val_true() : nullptr;
}
