// The built-ins that act on the current window (attribute, justification, magic, message line,
// cursor moves, pauses, single characters, redisplay, clearing the screen) and the helpers behind
// them that the rest of the window system calls.
#include <cctype>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/util.h"
#include "lang/text.h"
#include "window/display.h"
#include "window/field.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/magic.h"
#include "window/swap.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

// Gives programs control of the current window: its colour slot, justification, magic, message and
// cursor, with pauses, single cells and redisplay. The built-ins turn quax values into C values
// and hand several of them to win_ helpers. Paths that only draw or move start with win_select,
// while those that change a stored setting start with win_load_current; both work through the
// global cur_window, which is tested again after calls that may change it. A changed setting goes
// both into the window record and, by win_put_own_member, into the window's structure, so that the
// two agree.
void put_own_text(const char* name, const char* text) {
    quax v{};
    if (text && *text) quaxcpy(&v, stoq(text));
    win_put_own_member(name, &v);
}

// A released input still hangs on the window, so the pointer alone does not tell whether it is in
// use; the flag has to be tested too.
bool input_active(const window_record* w) {
    return w && w->input && !(w->flags & WIN_INPUT_RELEASED);
}

} // namespace

// --- Helpers -------------------------------------------------------------------------------------

uint8_t win_set_attribute(const char* text) {
    // Nothing is selected here, so the caller must have loaded cur_window first, as
    // win_builtin_attr does.
    window_record* w = cur_window;
    if (!w) return 0;
    if (!text) text = "1";
    uint8_t slot;
    // Only the first character counts. Setting bit 0x20 lowers a letter and leaves a digit alone:
    // "H" (0x48) becomes "h" (0x68), while "5" (0x35) already has the bit.
    switch (static_cast<char>(text[0] | 0x20)) {
    case '0': case '1': case 'n': slot = 0; break;
    case '2': case 'l': slot = 1; break;
    case '3': slot = 2; break;
    case '4': slot = 3; break;
    case '5': case 'h': slot = 4; break;
    case 'b': slot = 6; break;
    default:
        err_raise(20802, "Can't set attribute", text);
        slot = 0;
        // The member is written from text, so text has to follow the fallback to slot 0; otherwise
        // the structure would keep the refused name.
        text = "1";
        break;
    }
    if (slot != w->colour_slot) {
        put_own_text("attr", text);
        w->colour_slot = slot;
    }
    return slot;
}

// Positions count from 1, and 0 leaves that axis where it is. A negative value counts from the far
// edge: with len 10, row -1 becomes 10 and goes to win_goto_row as 9, the last row.
void win_move_to(int16_t row, int16_t col) {
    win_select();
    window_record* w = cur_window;
    if (!w) return;
    if (row) {
        if (row < 0) row = static_cast<int16_t>(w->len + row + 1);
        win_goto_row(static_cast<int16_t>(row - 1), false);
    }
    if (col && cur_window) {
        if (col < 0) col = static_cast<int16_t>(cur_window->wid + col + 1);
        win_goto_col(static_cast<int16_t>(col - 1));
    }
}

void win_move_by(int16_t rows, int16_t cols) {
    win_select();
    if (!cur_window) return;
    // The row moves first, so the column step below starts from curcol as the row move left it.
    win_goto_row(static_cast<int16_t>(cur_window->currow + rows), false);
    if (cur_window) win_goto_col(static_cast<int16_t>(cur_window->curcol + cols));
}

void win_say(const char* text) {
    win_select();
    if (cur_window) magic_write(cur_window->magic, win_put_text, "Say", text);
}

void win_say_line(const char* text) {
    win_say(text);
    if (cur_window) win_new_line(false);
}

// Prints a plain value through win_say and a text block line by line. A limit of 0 means no limit;
// an indent of 0 takes the indent of the first line, which is then cut from every line printed.
void win_print_text(int16_t limit, int16_t indent, quax* value) {
    win_select();
    if (!cur_window || q_is_null(value)) return;
    quax* v = qmemptr(value);
    if (!v) return;
    if (!q_is_record(v)) {
        win_say(qtos(v));
        return;
    }
    line_record* r = line_get(v);
    if (!r || !(r->flags & LR_TEXT_LINE)) return; // a structure prints nothing
    if (indent == 0) indent = static_cast<int16_t>(text_line_indent(0, v));
    for (quax* line = v; line && cur_window; line = text_get_next(line)) {
        if (limit && cur_window->currow >= limit) break;
        line_record* l = line_get(line);
        const char* t = l ? line_text(l) : nullptr;
        // Empty lines are handled before the indent test, as they would otherwise count as less
        // indented and end the block early.
        if (!t || !*t) {
            win_new_line(false);
            continue;
        }
        // A line indented less than the block belongs to what encloses it, so printing ends there.
        if (text_line_indent(0, line) < static_cast<uint16_t>(indent)) break;
        magic_print_line(std::strlen(t) > static_cast<size_t>(indent) ? t + indent : "");
    }
}

quax* win_pause(int32_t hundredths, bool events) {
    win_select();
    window_record* w = cur_window;
    if (!w) return nullptr;
    inp_refresh_pending();
    win_repaint_line();
    // The continue marker is for waits a user would notice: 0, or more than 100 hundredths. A
    // pause of 50 leaves the message line and the cursor shape untouched.
    const bool marker = hundredths == 0 || hundredths >= 101;
    const char* old_shape = nullptr;
    if (marker) {
        old_shape = disp_set_cursor_shape("l");
        win_draw_message(0, win_continue_marker, cur_window);
        disp_show_cursor(true);
    }
    quax* key = nullptr;
    // A key is read only when disp_delay reports true; otherwise the result stays null.
    if (disp_delay(hundredths)) key = kbd_read_key(events);
    if (marker) {
        disp_show_cursor(false);
        disp_set_cursor_shape(old_shape ? old_shape : "o");
    }
    // The window is selected and read again, since it may have changed while the key was awaited;
    // the window's own message then replaces the marker.
    win_select();
    if (cur_window) {
        inp_refresh_pending();
        win_repaint_line();
        win_draw_message(1, cur_window->message, cur_window);
    }
    return key;
}

// win_wait_escape has a form per program: window/win/keyboard.cpp and dos/keyboard.cpp.

void win_char_shift(int16_t n) {
    win_select();
    if (!cur_window) return;
    // The input shifts its own characters as well as the cells on the screen. The test is made
    // again below because cur_window may differ after the shift.
    if (input_active(cur_window)) inp_shift_chars(n);
    win_shift_chars(n);
    if (input_active(cur_window)) {
        inp_show_line();
        inp_refresh_pending();
    }
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* win_builtin_attr(quax* text) {
    win_load_current();
    win_set_attribute(qtos(text));
    return nullptr;
}

quax* win_builtin_magic(quax* n) {
    win_load_current();
    window_record* w = cur_window;
    if (!w) return nullptr;
    const uint8_t m = val_get_int(n) != 0 ? 1 : 0;
    // The member is written only on a real change, so setting the same value again costs no write
    // to the structure.
    if (m != w->magic) {
        w->magic = m;
        quax v{};
        val_set_int(m, &v);
        win_put_own_member("magic", &v);
    }
    return nullptr;
}

quax* win_builtin_flrco(quax* text) {
    win_load_current();
    const char* t = qtos(text);
    window_record* w = cur_window;
    if (!t || !w) return nullptr;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[0])));
    // strchr also finds the closing zero of its string, so an empty text must be caught by the
    // test of c itself.
    if (!c || !std::strchr("cflro", c)) {
        err_raise(805, "Can't set justification", t);
        c = 'o';
    }
    if (c != w->flrco) {
        const char letter[2] = {c, 0};
        put_own_text("flrco", letter);
        w->flrco = c;
    }
    return nullptr;
}

quax* win_builtin_msg(quax* text) {
    win_load_current();
    window_record* w = cur_window;
    quax* own = win_current_structure();
    if (w && own && !q_is_null(own)) {
        // The expanded text is owned here until it is either handed to the window or freed. An
        // empty one is freed at once and becomes null, so null is the one form of "no message".
        char* m = magic_expand(true, qtos(text));
        if (m && !*m) {
            mem_far_free(m, "NMSG");
            m = nullptr;
        }
        const bool same = (!m && !w->message) ||
                          (m && w->message && util_compare_text_nocase(m, w->message) == 0 &&
                           std::strlen(m) == std::strlen(w->message));
        if (!same) {
            if (w->message) mem_far_free(w->message, "MSG");
            w->message = m;
        } else if (m) {
            mem_far_free(m, "NMSG");
        }
    }
    win_select();
    if (cur_window) win_draw_message(1, cur_window->message, cur_window);
    return val_true();
}

quax* win_builtin_pause(quax* hundredths) { return win_pause(val_get_int(hundredths), true); }

quax* win_builtin_dsp() {
    win_select();
    if (job_slot_current) {
        // The walk goes from the top window to the oldest, swapping each one in because its flags
        // can be changed only in memory. Windows without fields are passed over.
        window_link* link = &job_slot_current->top;
        while (window_record* w = win_swap_in(link)) {
            if (w->fields && w->fields->count) w->flags |= WIN_FIELDS_DIRTY | WIN_REDRAW_AT_KEY;
            link = &w->older;
        }
    }
    return val_true();
}

quax* char_builtin_put(quax* code) {
    win_select();
    if (cur_window) {
        char c = static_cast<char>(val_get_int(code) & 0xFF);
        // A code of 0 would end the string before it began, so it is written as a blank.
        const char cell[2] = {c ? c : ' ', 0};
        win_put_marked(cell);
    }
    return val_true();
}

quax* char_builtin_ins(quax* count) {
    win_char_shift(qtoi(count));
    return val_true();
}

quax* char_builtin_del(quax* count) {
    win_char_shift(static_cast<int16_t>(-qtoi(count)));
    return val_true();
}

quax* char_builtin_get() {
    win_select();
    if (!cur_window) return nullptr;
    win_repaint_line();
    return itoq(win_read_cell('c'));
}

quax* move_builtin_to(quax* row, quax* col) {
    win_move_to(qtoi(row), qtoi(col));
    return val_true();
}

quax* move_builtin_by(quax* rows, quax* cols) {
    win_move_by(qtoi(rows), qtoi(cols));
    return val_true();
}

quax* quax_builtin_cls() {
    win_select();
    // A top window that is swapped out has no pointer but still has an address block, so both must
    // be empty before the job counts as having no windows.
    if (!job_slot_current || (!job_slot_current->top.window && !job_slot_current->top.address.block))
        disp_clear_screen();
    return val_true();
}
