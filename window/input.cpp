// The input line editor: the input record of a window, loading the line of the cursor row into
// the edit buffer and storing it back, drawing it, soft wrap with the mark "&", inserting and
// deleting characters and lines, typing, the edit loop, releasing and resuming input and the
// Line: built-ins.
//
// Invariants of the edit buffer: it has capacity + 1 bytes, holds a zero-terminated line of at
// most INP_LINE_MAX characters, and every byte after the terminator is zero (so padding with
// blanks never brings back old characters). A field of one row edits field_value itself; a field
// of several rows edits the text field_value names, stored in the swap file so that its lines
// can be reached, inserted and deleted one by one; its lines are held from the window's indent on.
#include "window/input.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/store.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "window/block.h"
#include "window/display.h"
#include "window/field.h"
#include "window/keyboard.h"
#include "window/window.h"
#include "window/wtext.h"

// What the editor asks of break points.
int run_check_break(int flag, quax* line);
void run_shift_break_lines(int n, quax* line);

input_record* inp_active_field() {
    window_record* w = cur_window;
    return w && w->input && !(w->flags & WIN_INPUT_RELEASED) ? w->input : nullptr;
}

std::string inp_held_text(quax* line) {
    line_record* r = line ? line_get(line) : nullptr;
    const char* t = r ? line_text(r) : nullptr;
    const size_t indent = static_cast<size_t>(std::max<int16_t>(cur_window->indent, 0));
    if (!t || std::strlen(t) <= indent) return {};
    return t + indent;
}

namespace {

constexpr int16_t INP_FIRST_RESERVE = 80;  // the first reservation of a new record
constexpr int16_t INP_SLACK = 10;          // a reservation takes this much more
constexpr int16_t INP_INSERT_STEP = 10;    // the insertion list grows by this many entries
constexpr int32_t INP_LINES_MAX = 32767;   // line numbers of a field's text

bool several_rows(const input_record* in) { return in->inplen != 1; }

// The window's own text (its "Win Texts" entry), or null when it has none.
quax* window_text(const window_record* w) {
    const job_slot* j = job_slot_current;
    if (!w || !j || !j->window_texts || w->number < 0 || w->number >= j->array_capacity) return nullptr;
    quax* t = &j->window_texts[w->number];
    return q_is_null(t) ? nullptr : t;
}

int16_t buffer_length(const input_record* in) {
    return in->buffer ? static_cast<int16_t>(std::strlen(in->buffer)) : 0;
}

// The cursor's position in the edit line, limited to the line's room.
int16_t cursor_position(const window_record* w, const input_record* in) {
    int32_t p = w->curcol + in->view_col - in->inpcol;
    return static_cast<int16_t>(std::clamp<int32_t>(p, 0, INP_LINE_MAX));
}

// The edit line cut at n; the bytes after it become zero.
void cut_buffer(input_record* in, int16_t n) {
    int16_t length = buffer_length(in);
    if (n >= 0 && n < length) std::memset(in->buffer + n, 0, static_cast<size_t>(length - n));
}

// The edit line replaced by s (at most INP_LINE_MAX characters are kept).
void set_buffer(input_record* in, const std::string& s) {
    int16_t n = static_cast<int16_t>(std::min<size_t>(s.size(), INP_LINE_MAX));
    if (!inp_reserve(n, in) || !in->buffer) return;
    std::memset(in->buffer, 0, static_cast<size_t>(in->capacity) + 1);
    std::memcpy(in->buffer, s.data(), static_cast<size_t>(n));
}

const char* line_chars(quax* line) {
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    return t ? t : "";
}

std::string from_column(const char* t, int16_t column) {
    size_t n = std::strlen(t);
    return n > static_cast<size_t>(std::max<int16_t>(column, 0)) ? std::string(t + column) : std::string();
}

// The text of any value, for a field of one row.
std::string value_chars(quax* v) {
    if (q_is_null(v)) return {};
    quax copy{};
    quaxcpy(&copy, v);
    quax* r = val_resolve(&copy);
    const char* t = r ? val_get_text(r) : nullptr;
    return t ? t : "";
}

// A loaded line of the text the field edits, or null when it edits none.
quax* field_line(input_record* in) {
    quax* h = line_value(&in->field_value);
    return h && (line_of(h)->flags & LR_TEXT_LINE) ? h : nullptr;
}

// The field's value := v. A field bound to an element (a reference to a member) assigns the
// element; any other field holds the value itself.
void assign_field(input_record* in, quax* v) {
    quax* f = &in->field_value;
    if (q_is_record(f) && f->size > QS_MEMBER_BASE) qcpy(f, v);
    else quaxcpy(f, v);
}

// Line n of the text line belongs to, with empty lines appended until the text has it.
quax* text_line_at(int32_t n, quax* line) {
    if (n < 0 || n > INP_LINES_MAX || !line) return nullptr;
    for (;;) {
        quax* top = text_get_top(line);
        line_record* t = line_get(top);
        if (!t) return nullptr;
        if (n <= t->line_count) return text_get_line(static_cast<uint16_t>(n), top);
        if (!text_append_line("", top)) return nullptr;
    }
}

// The number of the field's line at the cursor row.
int32_t cursor_line_number(const window_record* w, const input_record* in) {
    return w->currow - in->inprow + in->view_row;
}

// The field again after language text ran (a hook, a key handler, the memory check of a key
// wait, any of which may flush memory): w the marked window found anew and in its active field;
// false when either is gone.
bool field_again(const win_mark& mark, window_record*& w, input_record*& in) {
    w = win_marked(mark);
    in = w ? inp_active_field() : nullptr;
    return in != nullptr;
}

void put_member_int(const char* name, int32_t n) {
    quax q{};
    val_set_int(n, &q);
    win_put_own_member(name, &q);
}

void run_after_hooks() {
    if (!cur_window) return;
    const win_mark mark = win_mark_of(cur_window);
    win_run_hook("inpaft");
    if (window_record* w = win_marked(mark); w && w->input) win_run_hook("inpafter");
}

// Runs "inpbefore" before the first change since the "after" hooks ran; false when the change is
// vetoed or the input went away. With multi-user files the line is loaded again from the stored
// data once the hook has run, so that the change is made to what another instance wrote.
bool inp_run_before() {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in) return false;
    if (in->flags & INP_CHANGED) return true;
    const win_mark mark = win_mark_of(w);
    bool ok = win_run_hook("inpbefore") != nullptr;
    if (!field_again(mark, w, in)) return false;
    if (ini_flags & INI_MULTIUSER) {
        if (several_rows(in) && !q_is_null(&in->line_value)) {
            inp_load_line();
            inp_show_all();
        } else {
            inp_setup(0, 0, 1, 0, nullptr);
            inp_show_line();
        }
        if (!field_again(mark, w, in)) return false;
    }
    if (!ok) return false;
    in->flags |= INP_CHANGED;
    return true;
}

// Room in the insertion list for one more pair, recorded.
void record_insertion(input_record* in, int16_t line, int16_t n) {
    if (in->insert_count + 2 > in->insert_capacity) {
        const int16_t cap = static_cast<int16_t>(in->insert_capacity + INP_INSERT_STEP);
        auto* grown = static_cast<int16_t*>(mem_far_alloc(static_cast<uint32_t>(cap) * 2u, "Win Ins Buf", nullptr));
        if (!grown) return;
        if (in->inserts) {
            std::memcpy(grown, in->inserts, static_cast<size_t>(in->insert_count) * 2u);
            mem_far_free(in->inserts, "WII");
        }
        in->inserts = grown;
        in->insert_capacity = cap;
    }
    in->inserts[in->insert_count++] = line;
    in->inserts[in->insert_count++] = static_cast<int16_t>(-n);
}

// The next line joined onto the edit line at p (the line padded up to p); false when there is no
// next line or the joined line would not fit, and then nothing changes.
bool join_next_line(window_record* w, input_record* in, int16_t p) {
    quax* line = line_value(&in->line_value);
    quax* next = line ? text_get_next(line) : nullptr;
    if (!next) return false;
    std::string head(in->buffer ? in->buffer : "");
    if (head.size() < static_cast<size_t>(p)) head.resize(static_cast<size_t>(p), ' ');
    std::string joined = head + from_column(line_chars(next), w->indent);
    if (joined.size() > static_cast<size_t>(INP_LINE_MAX)) return false;
    set_buffer(in, joined);
    in->flags |= INP_EDITED;
    quax at{};
    quaxcpy(&at, next);
    store_insert_lines(-1, &at);
    return true;
}

} // namespace

// --- The record and its buffer -------------------------------------------------------------------

void inp_open() {
    window_record* w = cur_window;
    if (!w || w->input || (w->flags & WIN_INPUT_RELEASED)) return;
    auto* in = static_cast<input_record*>(mem_far_alloc(sizeof(input_record), "Window Input Structure", nullptr));
    if (!in) return;
    w->input = in;
    inp_reserve(INP_FIRST_RESERVE, in);
}

bool inp_reserve(int16_t size, input_record* in) {
    if (!in) return false;
    if (in->buffer && in->capacity >= size) return true;
    if (size > INP_LONGEST) {
        err_raise(333, "Input line too long (512 character max)");
        return false;
    }
    size = std::max<int16_t>(size, 0);
    auto* grown = static_cast<char*>(mem_far_alloc(static_cast<uint32_t>(size) + INP_SLACK + 1,
                                                   "Reallocated Window Input Buffer", nullptr));
    if (!grown) return false;
    if (in->buffer) {
        std::memcpy(grown, in->buffer, static_cast<size_t>(buffer_length(in)));
        mem_far_free(in->buffer, "REB");
    }
    in->buffer = grown;
    in->capacity = static_cast<int16_t>(size + INP_SLACK);
    return true;
}

void inp_pad(int16_t count, input_record* in) {
    count = std::min(count, INP_LINE_MAX);
    if (!inp_reserve(count, in)) return;
    int16_t length = buffer_length(in);
    if (length < count) std::memset(in->buffer + length, ' ', static_cast<size_t>(count - length));
}

// --- Loading -------------------------------------------------------------------------------------

void inp_setup(int16_t row, int16_t col, int16_t len, int16_t wid, quax* value) {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in) return;
    const win_mark mark = win_mark_of(w);
    inp_store_line();
    if (!field_again(mark, w, in)) return;
    // A field is bound once; its value may be null afterwards (an emptied one-row field).
    const bool fresh = !(in->flags & INP_BOUND);
    const bool expression = value && !q_is_null(value);
    if (fresh) {
        // A corner outside the window is taken to its last row or column.
        in->inprow = static_cast<int16_t>(std::clamp(row - 1, 0, std::max(w->len - 1, 0)));
        in->inpcol = static_cast<int16_t>(std::clamp(col - 1, 0, std::max(w->wid - 1, 0)));
        in->inpwid = wid > 0 && wid < w->wid - in->inpcol ? wid : static_cast<int16_t>(w->wid - in->inpcol);
        in->inplen = len > 0 && len < w->len - in->inprow ? len : static_cast<int16_t>(w->len - in->inprow);
        in->inpwid = std::max<int16_t>(in->inpwid, 1);
        in->inplen = std::max<int16_t>(in->inplen, 1);
        // The cursor is brought into the field (its last row and column at most).
        w->curcol = std::clamp<int16_t>(w->curcol, in->inpcol, static_cast<int16_t>(in->inpcol + in->inpwid - 1));
        w->currow = std::clamp<int16_t>(w->currow, in->inprow, static_cast<int16_t>(in->inprow + in->inplen - 1));
        cut_buffer(in, 0);
        if (!expression) {
            quaxcpy(&in->field_value, window_text(w));
        } else {
            const bool barred = state_has(flush_barred);
            state_set(flush_barred);
            quax result{};
            run_eval_text(value, &result);
            if (!barred) state_clear(flush_barred);
            if (!field_again(mark, w, in)) return;
            quaxcpy(&in->field_value, &result);
        }
        in->flags |= INP_BOUND;
    }
    if (several_rows(in)) {
        quax* v = field_line(in);
        if (!v) {
            // Any other value becomes a one-line text of its characters, kept in the swap file.
            std::string s = value_chars(&in->field_value);
            quax* made = text_append_line(s.c_str(), nullptr);
            if (!made) return;
            quax kept{};
            quaxcpy(&kept, made);
            store_save_in_swap(&kept);
            if ((in = inp_active_field()) == nullptr) return;
            assign_field(in, &kept);
            v = field_line(in);
            if (!v) return;
        }
        if (fresh && !q_is_null(&w->input_value)) {
            // Reopened on the same text: the view is where it was left.
            quax* top = text_get_top(v);
            if (top && !line_in_memory(top) && store_record_number(top) != 0 &&
                store_record_number(top) == store_record_number(&w->input_value) &&
                store_file_number(top) == store_file_number(&w->input_value)) {
                in->view_row = w->input_rowoff;
                in->view_col = w->input_coloff;
            }
        }
        if (expression && fresh) {
            const int32_t k = text_line_number(v);
            if (k < in->view_row || k >= in->view_row + in->inplen) {
                in->view_row = static_cast<int16_t>(k);
                w->currow = in->inprow;  // the field's first row shows that line
            }
        }
        quax* top = text_get_top(v);
        if (top && line_in_memory(top)) {
            quax kept{};
            quaxcpy(&kept, top);
            store_save_in_swap(&kept);
            if ((in = inp_active_field()) == nullptr) return;
            if (!q_is_record(&in->field_value) || in->field_value.size <= QS_MEMBER_BASE) {
                quax* stored = line_value(&kept);
                if (stored) quaxcpy(&in->field_value, stored);
            }
            v = field_line(in);
            if (!v) return;
        }
        quax* line = text_line_at(cursor_line_number(w, in), v);
        if ((in = inp_active_field()) == nullptr) return;
        if (line) quaxcpy(&in->line_value, line);
        else in->line_value = quax{};
    } else {
        quaxcpy(&in->line_value, &in->field_value);
    }

    if (several_rows(in) && !w->magic) {
        // Method texts in the editor: the line's colour tells what runs it.
        in->flags &= static_cast<uint8_t>(~INP_RUNNING);
        if (w->input_state == 0)
            w->input_state = static_cast<uint8_t>(1 + (run_scan_frame_lines('w', 0, &in->line_value) ? 1 : 0));
        if (w->input_state == 2 && run_scan_frame_lines('c', 0, &in->line_value)) {
            w->colour_slot = 4;
            in->flags |= INP_RUNNING;
        } else if (run_check_break(1, &in->line_value)) {
            w->colour_slot = 1;
        } else if (blk_line_in_block(&in->line_value)) {
            w->colour_slot = 3;
        } else {
            w->colour_slot = 0;
        }
    }

    // The line's characters into the buffer; a line too long for it keeps the rest in the text.
    std::string s = several_rows(in) ? from_column(line_chars(&in->line_value), w->indent)
                                     : value_chars(&in->line_value);
    in->flags &= static_cast<uint8_t>(~INP_LONG);
    in->held_from = 0;
    if (s.size() > static_cast<size_t>(INP_LINE_MAX)) {
        s.resize(INP_LINE_MAX);
        in->flags |= INP_LONG;
        in->held_from = INP_LINE_MAX;
        err_raise(333, "Input line too long (512 character max)");
    }
    inp_reserve(std::min<int16_t>(static_cast<int16_t>(s.size() + INP_SLACK), INP_LONGEST), in);
    set_buffer(in, s);
    in->flags &= static_cast<uint8_t>(~INP_EDITED);

    if (several_rows(in)) {
        inp_reflow();
        if (!field_again(mark, w, in)) return;
        if (in->flags & INP_EDITED) inp_store_line();
        if (!field_again(mark, w, in)) return;
    }
    put_member_int("inprow", in->inprow + 1);
    put_member_int("inpcol", in->inpcol + 1);
    put_member_int("inpwid", in->inpwid);
    put_member_int("inplen", in->inplen);
    if ((in = inp_active_field()) == nullptr) return;
    quax line{};
    quaxcpy(&line, &in->line_value);
    win_put_own_member("curline", &line);
}

void inp_load_line() { inp_setup(0, 0, 0, 0, nullptr); }

// --- Drawing -------------------------------------------------------------------------------------

void inp_show_line() {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in) return;
    const win_mark mark = win_mark_of(w);
    win_scroll_at_bottom();
    if (!field_again(mark, w, in)) return;
    // What the field shows: the line from view_col on, blank-filled to the field's width, with a
    // final "&" hidden while magic is on. The buffer itself is not changed.
    std::string shown(in->buffer ? in->buffer : "");
    if (w->magic && !shown.empty() && shown.back() == '&') shown.pop_back();
    const size_t width = static_cast<size_t>(in->inpwid) + static_cast<size_t>(std::max<int16_t>(in->view_col, 0));
    if (shown.size() < width) shown.resize(width, ' ');
    const int16_t col = w->curcol;
    w->curcol = in->inpcol;
    win_put_marked(shown.c_str() + std::max<int16_t>(in->view_col, 0));
    if (!(w = win_marked(mark))) return;
    win_repaint_line();
    w->curcol = col;
}

void inp_show_all() {
    window_record* w = cur_window;
    if (!w) return;
    if (!w->input) {
        // A window's text scrolled sideways (justification 'o') is shown through a field over
        // the whole window, which starts with the window's view. Any other window without a field
        // has nothing to show again: its cells are what it shows.
        if (w->flrco != 'o' || !window_text(w)) return;
        inp_open();
        if (input_record* in = inp_active_field()) {
            in->view_row = w->rowoff;
            in->view_col = w->coloff;
        }
    }
    input_record* in = inp_active_field();
    if (!in) return;
    const win_mark mark = win_mark_of(w);
    if (!(in->flags & INP_BOUND)) {
        inp_load_line();
        if (!field_again(mark, w, in)) return;
    }
    const int16_t row = w->currow, col = w->curcol;
    for (int16_t r = in->inprow; r < in->inprow + in->inplen && r < w->len; r++) {
        w->currow = r;
        inp_load_line();
        inp_show_line();
        if (!field_again(mark, w, in)) return;
    }
    w->currow = row;
    w->curcol = col;
    inp_load_line();
    if ((w = win_marked(mark))) w->flags &= ~WIN_TEXT_CHANGED;
}

void inp_refresh_pending() {
    window_record* w = cur_window;
    if (w && (w->flags & WIN_TEXT_CHANGED) && !kbd_poll()) inp_show_all();
}

// --- Storing -------------------------------------------------------------------------------------

void inp_store_line() {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in || !(in->flags & INP_EDITED) || !in->buffer) return;
    in->flags &= static_cast<uint8_t>(~INP_EDITED);
    std::string s(in->buffer);
    if (!(in->flags & INP_LONG)) {
        // Trailing blanks go; a line whose rest lies in the text keeps them, they join it.
        size_t end = s.find_last_not_of(' ');
        s.resize(end == std::string::npos ? 0 : end + 1);
        cut_buffer(in, static_cast<int16_t>(s.size()));
    }
    if (!several_rows(in)) {
        if (in->flags & INP_LONG) {
            s += from_column(value_chars(&in->field_value).c_str(), in->held_from);
            in->held_from = buffer_length(in);
        }
        assign_field(in, stoq(s.c_str()));
        quaxcpy(&in->line_value, &in->field_value);
        run_after_hooks();
        if ((in = inp_active_field()) != nullptr) in->flags &= static_cast<uint8_t>(~INP_CHANGED);
        return;
    }
    quax* line = line_value(&in->line_value);
    if (!line) {
        // The line went out of memory: it is found again from the top of the text.
        quax* v = field_line(in);
        line = v ? text_line_at(cursor_line_number(w, in), v) : nullptr;
        if ((in = inp_active_field()) == nullptr || !line) return;
        quaxcpy(&in->line_value, line);
    }
    std::string stored(static_cast<size_t>(std::max<int16_t>(w->indent, 0)), ' ');
    stored += s;
    if (in->flags & INP_LONG) {
        stored += from_column(line_chars(line), static_cast<int16_t>(w->indent + in->held_from));
        in->held_from = buffer_length(in);
    }
    text_set_line(stored.c_str(), line);
}

// --- Soft wrap -----------------------------------------------------------------------------------

int16_t inp_reflow() {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in || w->flrco == 'o' || !several_rows(in) || (in->flags & INP_LONG) || !in->buffer) return 0;
    // A continued line shorter than the field takes in the lines it continues into.
    for (int16_t length = buffer_length(in); length > 0 && length < in->inpwid && in->buffer[length - 1] == '&';
         length = buffer_length(in)) {
        quax* line = line_value(&in->line_value);
        if (!line || !text_get_next(line)) {
            cut_buffer(in, static_cast<int16_t>(length - 1));  // nothing to continue into
            in->flags |= INP_EDITED;
            break;
        }
        cut_buffer(in, static_cast<int16_t>(length - 1));
        if (!join_next_line(w, in, static_cast<int16_t>(length - 1))) {
            in->buffer[length - 1] = '&';  // too long to join: the mark stays
            break;
        }
        if ((in = inp_active_field()) == nullptr) return 0;
        w->flags |= WIN_TEXT_CHANGED;
    }
    const int16_t length = buffer_length(in);
    if (length <= in->inpwid) return 0;
    // The split point: after the last blank at or before the right edge, past any blanks.
    int16_t split = in->inpwid;
    for (int16_t c = in->inpwid; c >= 1; c--)
        if (in->buffer[c] == ' ') {
            split = c;
            break;
        }
    while (split < length && in->buffer[split] == ' ') split++;
    if (split >= length) return 0;
    const win_mark mark = win_mark_of(w);
    if (!inp_run_before() || !field_again(mark, w, in)) return 0;
    if (split >= buffer_length(in)) return 0;
    const int16_t end = buffer_length(in);
    if (end - split == 1 && in->buffer[split] == '&') return 0;

    quax* line = line_value(&in->line_value);
    if (!line) return 0;
    const bool appended = text_get_next(line) == nullptr;
    quax next_ref{};
    if (quax* next = inp_next_line(line)) quaxcpy(&next_ref, next);
    if ((in = inp_active_field()) == nullptr || q_is_null(&next_ref)) return 0;
    std::string tail(in->buffer + split);
    if (!tail.empty() && tail.back() == '&') {
        tail.pop_back();  // a continued line: the tail joins the line it continues into
    } else if (!appended) {
        store_insert_lines(1, &next_ref);  // the tail gets a line of its own
        if ((in = inp_active_field()) == nullptr) return 0;
        w->flags |= WIN_TEXT_CHANGED;
    }
    quax* next = line_value(&next_ref);
    if (!next) return 0;
    std::string text(static_cast<size_t>(std::max<int16_t>(w->indent, 0)), ' ');
    text += tail + from_column(line_chars(next), w->indent);
    text_set_line(text.c_str(), next);
    cut_buffer(in, split);
    in->buffer[split] = '&';
    in->flags |= INP_EDITED;
    return static_cast<int16_t>(tail.size());
}

quax* inp_next_line(quax* line) {
    if (quax* next = text_get_next(line)) return next;
    quax* top = text_get_top(line);
    return top ? text_append_line("", top) : nullptr;
}

// --- Characters ----------------------------------------------------------------------------------

void inp_shift_chars(int16_t n) {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in || n == 0) return;
    const win_mark mark = win_mark_of(w);
    if (!inp_run_before() || !field_again(mark, w, in) || !in->buffer) return;
    const int16_t p = cursor_position(w, in);
    int16_t length = buffer_length(in);
    int16_t change = 0;
    if (n > 0) {
        n = std::min<int16_t>(n, static_cast<int16_t>(INP_LINE_MAX - p));
        if (n <= 0) return;
        // The line grows by n from p. Characters it would push past the longest line are not
        // dropped: the insertion is refused.
        if (length > p && length + n > INP_LINE_MAX) {
            err_raise(333, "Input line too long (512 character max)");
            return;
        }
        if (!inp_reserve(static_cast<int16_t>(std::max(length, p) + n), in)) return;
        inp_pad(p, in);
        std::string s(in->buffer);
        s.insert(static_cast<size_t>(p), static_cast<size_t>(n), ' ');
        set_buffer(in, s);
        in->flags |= INP_EDITED;
        if (several_rows(in) && buffer_length(in) > in->inpwid + in->view_col) w->flags |= WIN_TEXT_CHANGED;
        change = n;
    } else {
        int16_t m = static_cast<int16_t>(-n);
        if (several_rows(in) && p >= length && !(in->flags & INP_LONG)) {
            if (join_next_line(w, in, p)) {
                if ((in = inp_active_field()) == nullptr) return;
                blk_adjust_marks(-1, p, p, &in->line_value);
                w->flags |= WIN_TEXT_CHANGED;
                m--;
            }
            if ((in = inp_active_field()) == nullptr) return;
        }
        length = buffer_length(in);
        m = std::min<int16_t>(m, static_cast<int16_t>(length - p));
        if (m > 0) {
            std::string s(in->buffer);
            s.erase(static_cast<size_t>(p), static_cast<size_t>(m));
            set_buffer(in, s);
            in->flags |= INP_EDITED;
            if (several_rows(in) && !s.empty() && s.back() == '&') w->flags |= WIN_TEXT_CHANGED;
            change = static_cast<int16_t>(-m);
        }
    }
    if (change) blk_adjust_marks(0, p, change, &in->line_value);
}

void inp_put_text(const char* text) {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in || !text) return;
    const win_mark mark = win_mark_of(w);
    const std::string typed(text, std::min<size_t>(std::strlen(text), INP_LINE_MAX));
    if (!inp_run_before()) return;
    for (char c : typed) {
        if (!field_again(mark, w, in) || quax_return_tf) return;
        const int16_t p = cursor_position(w, in);
        if (p > INP_LINE_MAX - 1) return;
        if (!inp_reserve(static_cast<int16_t>(p + 1), in)) return;
        inp_pad(p, in);
        in->buffer[p] = c;
        in->flags |= INP_EDITED;
        if (p + 1 - in->view_col <= in->inpwid) {
            const char one[2] = {c, 0};
            win_put_marked(one);
            continue;
        }
        if (!several_rows(in)) {
            // A field of one row follows the typing one column at a time.
            in->view_col++;
            inp_show_line();
        } else if (w->flrco != 'o') {
            const int16_t carried = inp_reflow();
            if (!field_again(mark, w, in)) return;
            win_goto_row(static_cast<int16_t>(w->currow + 1), false);
            if (!field_again(mark, w, in)) return;
            win_goto_col(static_cast<int16_t>(in->inpcol + carried));
        } else {
            const int16_t before = in->view_col;
            win_scroll_to_col(static_cast<int16_t>(w->curcol + 2));
            if (!field_again(mark, w, in)) return;
            if (in->view_col != before) w->curcol++;
        }
    }
}

int16_t inp_set_col(int16_t col) {
    window_record* w = cur_window;
    input_record* in = w ? w->input : nullptr;
    if (!in) return col;
    int16_t at = std::clamp<int16_t>(static_cast<int16_t>(col + w->coloff), in->inpcol,
                                     static_cast<int16_t>(in->inpcol + in->inpwid - 1));
    inp_pad(static_cast<int16_t>(at - in->inpcol + in->view_col), in);
    w->curcol = static_cast<int16_t>(at - w->coloff);
    return w->curcol;
}

// --- Lines ---------------------------------------------------------------------------------------

void inp_lines(int16_t n) {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in || n == 0) return;
    const win_mark mark = win_mark_of(w);
    if (!inp_run_before() || !field_again(mark, w, in) || !several_rows(in)) return;
    quax line_ref{};
    quaxcpy(&line_ref, &in->line_value);
    const int16_t number = static_cast<int16_t>(text_line_number(&line_ref));
    record_insertion(in, number, n);
    const int16_t p = cursor_position(w, in);
    if (n < 0 || p == 0) {
        inp_show_line();
        inp_store_line();
        if (!field_again(mark, w, in)) return;
        store_insert_lines(n, &line_ref);
        blk_adjust_marks(n, 0, 0, &line_ref);
    } else {
        // The line is split at the cursor: its rest opens the first new line.
        std::string kept = in->buffer && p < buffer_length(in) ? std::string(in->buffer + p) : std::string();
        if (in->flags & INP_LONG) {
            kept += from_column(line_chars(&line_ref), static_cast<int16_t>(w->indent + in->held_from));
            in->flags &= static_cast<uint8_t>(~INP_LONG);
            in->held_from = 0;
        }
        cut_buffer(in, p);
        in->flags |= INP_EDITED;
        inp_show_line();
        inp_store_line();
        if (!field_again(mark, w, in)) return;
        quax* line = line_value(&line_ref);
        quax* next = line ? text_get_next(line) : nullptr;
        quax new_ref{};
        if (next) {
            quaxcpy(&new_ref, next);
            store_insert_lines(1, &new_ref);
        } else if (quax* made = inp_next_line(line)) {
            quaxcpy(&new_ref, made);
        }
        if ((in = inp_active_field()) == nullptr) return;
        if (quax* made = line_value(&new_ref)) {
            std::string text(static_cast<size_t>(std::max<int16_t>(w->indent, 0)), ' ');
            text_set_line((text + kept).c_str(), made);
            blk_adjust_marks(1, p, static_cast<int16_t>(-p), &line_ref);
            if (n > 1) {
                quax* after = text_get_next(made);
                if (after) {
                    quax at{};
                    quaxcpy(&at, after);
                    store_insert_lines(static_cast<int16_t>(n - 1), &at);
                    // The lines go in after the split-off line, before the one that followed it.
                    blk_adjust_marks(static_cast<int16_t>(n - 1), 0, 0, &at);
                } else {
                    for (int16_t i = 1; i < n && made; i++) made = text_append_line("", made);
                }
            }
        }
    }
    if (!field_again(mark, w, in)) return;
    w->flags |= WIN_TEXT_CHANGED;
    run_scan_frame_lines('i', n, &line_ref);
    run_shift_break_lines(n, &line_ref);
    inp_load_line();
    if ((w = win_marked(mark))) inp_set_col(w->curcol);
}

void inp_insert_lines(int16_t n) {
    win_select();
    inp_lines(n);
}

// --- Ending, releasing, resuming -----------------------------------------------------------------

void inp_end() {
    window_record* w = cur_window;
    input_record* in = inp_active_field();
    if (!in) return;
    const win_mark mark = win_mark_of(w);
    inp_store_line();
    if (!field_again(mark, w, in)) return;
    if (in->flags & INP_CHANGED) {
        run_after_hooks();
        if (!field_again(mark, w, in)) return;
    }
    put_member_int("inprow", 0);
    put_member_int("inpcol", 0);
    put_member_int("inpwid", 0);
    put_member_int("inplen", 0);
    quax none{};
    win_put_own_member("curline", &none);
    if (!field_again(mark, w, in)) return;
    if (several_rows(in)) {
        // The empty lines at the end of the text go; a text left empty leaves the value null.
        if (quax* v = field_line(in)) {
            quax* top = store_trim_text(v);
            line_record* t = line_get(top);
            if (t && t->line_count == 0 && !*line_chars(top)) assign_field(in, nullptr);
        }
    }
    w->input_rowoff = in->view_row;
    w->input_coloff = in->view_col;
    quaxcpy(&w->input_value, &in->line_value);
    if (in->buffer) mem_far_free(in->buffer, "IPB");
    if (in->inserts) mem_far_free(in->inserts, "IPS");
    mem_far_free(in, "INP");
    w->input = nullptr;
    w->input_state = 0;
}

quax* inp_finish() {
    win_select();
    inp_resume();
    if (cur_window) inp_end();
    return val_true();
}

void inp_resume() {
    window_record* w = cur_window;
    if (!w || !(w->flags & WIN_INPUT_RELEASED)) return;
    win_select();
    if ((w = cur_window) == nullptr) return;
    win_repaint_line();
    w->flags &= ~WIN_INPUT_RELEASED;
    if (input_record* in = w->input) {
        w->currow = in->saved_row;
        w->curcol = in->saved_col;
    }
}

// --- The edit loop and fields ----------------------------------------------------------------------

quax* inp_edit() {
    window_record* w = cur_window;
    if (!w) return nullptr;
    // The key wait flushes memory when it runs short, and so may what handles the key: the window
    // is found again by its mark after each.
    const win_mark mark = win_mark_of(w);
    // The key wait ends without a key once the program is asked to quit; so does the edit.
    while (w && w->input && !state_has(exit_requested) && !quit_flag) {
        if (w->flags & WIN_INPUT_RELEASED) inp_resume();
        win_select();
        inp_refresh_pending();
        quax* key = kbd_read_key_at_cursor("l");
        w = win_marked(mark);
        if (!w || !w->input || quax_return_tf || (w->flags & WIN_REDRAW_AT_KEY)) return nullptr;
        if (w->flags & WIN_INPUT_RELEASED) inp_resume();
        if (!key) {
            // No key can come while the cursor lies outside the screen: the edit ends.
            int16_t col = 0, row = 0;
            if (win_cursor_screen_pos(&col, &row)) return nullptr;
            continue;
        }
        // A handler that used the key answers with the true value (its name reads "1").
        const char* name = qtos(key);
        if (val_equal(key, val_true()) || !name || std::strcmp(name, "1") == 0) continue;
        const size_t n = std::strlen(name);
        if (n == 5 && std::strcmp(name + 1, "_key") == 0) {
            const char one[2] = {name[0], 0};
            win_write_text(one);
        } else if (std::strcmp(name, "space_bar") == 0) {
            win_write_text(" ");
        } else if (n == 9 && std::strncmp(name, "alt_", 4) == 0 && std::strcmp(name + 5, "_key") == 0) {
            // An Alt letter is left to the menus.
        } else {
            return key;
        }
        w = win_marked(mark);
    }
    return nullptr;
}

quax* inp_place_field(int16_t row, int16_t col, int16_t len, int16_t wid, quax* value, char mode) {
    win_select();
    window_record* w = cur_window;
    if (!w) return nullptr;
    const win_mark mark = win_mark_of(w);
    inp_resume();
    const bool fresh = w->input == nullptr;
    inp_store_line();
    if (!(w = win_marked(mark))) return nullptr;
    // The cursor goes to the field's corner unless it lies inside the field already.
    const bool inside = w->currow >= row - 1 && w->currow < row - 1 + std::max<int16_t>(len, 1) &&
                        w->curcol >= col - 1 && w->curcol < col - 1 + std::max<int16_t>(wid, 1);
    if (!inside) {
        if (row != 0) win_goto_row(static_cast<int16_t>(row - 1), false);
        if (col != 0 && win_marked(mark)) win_goto_col(static_cast<int16_t>(col - 1));
    }
    if (!win_marked(mark)) return nullptr;
    inp_open();
    inp_setup(row, col, len, wid, value);
    input_record* in = nullptr;
    if (!field_again(mark, w, in)) return nullptr;
    if (several_rows(in) && !q_is_null(&in->line_value)) inp_show_all();
    else inp_show_line();
    if (mode == 'i') {
        inp_edit();
        if (!(w = win_marked(mark)) || !w->input) return nullptr;
        inp_store_line();
    }
    if (!win_marked(mark)) return nullptr;
    inp_refresh_pending();
    if (fresh && win_marked(mark)) inp_end();
    return val_true();
}

void inp_replay_inserts(quax* text) {
    window_record* w = cur_window;
    input_record* in = w ? w->input : nullptr;
    if (!in || in->insert_count == 0 || !in->inserts) return;
    // The insertions were made in the text the field edits, which is the window's own text or,
    // for a field over a text of its own (an editor's method), the text of the field's line.
    quax* given = text_get_top(text);
    quax* mine = text_get_top(window_text(w));
    if (!given) return;
    if (mine != given && text_get_top(&in->line_value) != given) return;
    // Each pair undoes one insertion, the newest first: a pair's line number counts the lines
    // that the insertions before it left.
    for (int16_t i = static_cast<int16_t>((in->insert_count & ~1) - 2); i >= 0; i -= 2) {
        quax* line = text_get_line(static_cast<uint16_t>(in->inserts[i]), given);
        if (!line) continue;
        quax at{};
        quaxcpy(&at, line);
        run_scan_frame_lines('i', in->inserts[i + 1], &at);
        run_shift_break_lines(in->inserts[i + 1], &at);
        if ((in = cur_window ? cur_window->input : nullptr) == nullptr) return;
    }
    in->insert_count = 0;
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* line_builtin_inp(quax* value, quax* row, quax* col, quax* len, quax* wid) {
    return inp_place_field(qtoi(row), qtoi(col), qtoi(len), qtoi(wid), value, 'i');
}

quax* line_builtin_out(quax* value, quax* row, quax* col, quax* len, quax* wid) {
    return inp_place_field(qtoi(row), qtoi(col), qtoi(len), qtoi(wid), value, 'o');
}

quax* line_builtin_ins(quax* count) {
    inp_insert_lines(qtoi(count));
    return val_true();
}

quax* line_builtin_del(quax* count) {
    inp_insert_lines(static_cast<int16_t>(-qtoi(count)));
    return val_true();
}

quax* line_builtin_rel() {
    win_select();
    window_record* w = cur_window;
    if (!w || !w->input) return nullptr;
    const win_mark mark = win_mark_of(w);
    fld_reset_checks();
    if (!(w = win_marked(mark)) || !w->input) return nullptr;
    if (w->flags & WIN_INPUT_RELEASED) {
        inp_resume();
        return val_true();
    }
    input_record* in = w->input;
    win_repaint_line();
    in->saved_row = w->currow;
    in->saved_col = w->curcol;
    w->currow = static_cast<int16_t>(w->currow + in->inprow + in->view_row);
    w->curcol = static_cast<int16_t>(w->curcol + in->inpcol + in->view_col);
    w->flags |= WIN_INPUT_RELEASED;
    return nullptr;
}
