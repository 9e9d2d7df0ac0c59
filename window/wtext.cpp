// The window text engine: the cursor, vertical and horizontal scrolling, the cell writer with its
// word wrap and justification, single cells, shifting characters in a row, repainting from the
// cell buffers, horizontal lines and the message line.
//
// Everything works on the current window through the globals of window.h. The buffers hold what
// is shown: cell (r, c) is byte r * wid + c of chars and of attrs. Written text takes the
// attribute of the window's colour slot; blanks the engine makes take that of slot 0.
//
// While the window has an active input field (an input record whose input is not released) the
// field's rectangle is the region the cursor moves in and its view offsets scroll; the edit line
// itself belongs to the input editor. Every call into the editor may run language code (hooks),
// which can end input or close the window, so the window and its input are read again after it.
#include "window/wtext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "core/entry_seams.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/text.h"
#include "window/block.h"
#include "window/display.h"
#include "window/input.h"
#include "window/window.h"

// The window built-ins this engine uses (window definitions and the line writer).
void win_move_to(int16_t row, int16_t col);
uint8_t win_set_attribute(const char* text);
void win_say(const char* text);
// Hiding the mouse cursor over a rectangle of the screen around output, and showing it again.
bool mse_hide(int16_t top, int16_t left, int16_t rows, int16_t cols);
void mse_show(bool hidden);

const char win_continue_marker[] = "";

namespace {

constexpr int16_t WIN_SCROLL_SLACK = 10;  // columns kept free by a horizontal scroll
constexpr int16_t WIN_LONGEST_LINE = 512; // the scrolled column never reaches it
constexpr uint32_t WIN_WRAP_STACK = 128;  // bytes of a wrapped word kept on the stack
constexpr uint8_t WIN_MESSAGE_SLOT = 5;
constexpr uint8_t WIN_MARKED_SLOT = 3;
constexpr uint8_t WIN_MARKER_CHAR = 1;

bool field_active(const window_record* w) {
    return w && w->input && !(w->flags & WIN_INPUT_RELEASED);
}
uint8_t text_attribute(const window_record* w) {
    return disp_slot_attribute(w->type_index, w->colour_slot);
}
uint8_t blank_attribute(const window_record* w) { return disp_slot_attribute(w->type_index, 0); }
// Whether the cell buffers can be written at all.
bool has_cells(const window_record* w) {
    return w && w->chars && w->attrs && w->wid > 0 && w->len > 0;
}
// Offset of the cursor row in the buffers; only for a cursor row inside the window.
uint32_t row_offset(const window_record* w, int16_t row) {
    return static_cast<uint32_t>(row) * static_cast<uint32_t>(w->wid);
}
bool row_inside(const window_record* w, int16_t row) { return row >= 0 && row < w->len; }
// The right limit of writing and shifting in the cursor row: the field's right edge when the
// window has an input field (released or not), else the window's width; never past the row.
int16_t right_limit(const window_record* w) {
    if (!w->input) return w->wid;
    return util_clamp(static_cast<int16_t>(w->input->inpcol + w->input->inpwid), 0, w->wid);
}
// The view offset that vertical scrolling moves: the field's with an active field, else the
// window's. Read afresh after every call that may change the input.
int16_t& row_view(window_record* w) {
    return field_active(w) ? w->input->view_row : w->rowoff;
}
// The window has a text of its own (its "Win Texts" entry).
bool has_window_text(const window_record* w) {
    const job_slot* j = job_slot_current;
    if (!j || !j->window_texts || w->number < 0 || w->number >= j->array_capacity) return false;
    return !q_is_null(&j->window_texts[w->number]);
}

// One scroll of the region by n lines: the field's rectangle when it is active, else the
// window's text area.
void scroll_region_by(window_record* w, int16_t n) {
    if (field_active(w)) {
        const input_record* in = w->input;
        win_scroll_region(n, in->inprow, in->inpcol, in->inpwid, in->inplen);
    } else {
        win_scroll(n);
    }
}

}  // namespace

// --- The cursor and scrolling --------------------------------------------------------------------

void win_goto_row(int16_t row, bool force) {
    window_record* w = cur_window;
    if (!w || (!force && row == w->currow)) return;
    if (row != w->currow) {
        row = win_scroll_to_row(row);
        inp_show_line();
    }
    inp_store_line();
    if (!(w = cur_window)) return;
    w->currow = row;
    if (!(w->input && w->input->inplen == 1)) {
        inp_load_line();
        inp_show_line();
    }
}

void win_goto_col(int16_t col) {
    int16_t landed = win_scroll_to_col(col);
    if (cur_window) cur_window->curcol = landed;
}

int16_t win_scroll_to_row(int16_t target) {
    window_record* w = cur_window;
    if (!w) return target;
    win_repaint_line();
    bool field = field_active(w);
    int16_t top = field ? w->input->inprow : 0;
    int16_t bottom = field ? static_cast<int16_t>(w->input->inprow + w->input->inplen) : w->len;
    int32_t n;
    int16_t landed;
    if (target < top) {
        n = target - top;
        if (field && w->input->view_row + n < 0) n = -w->input->view_row;
        landed = top;
    } else if (target < bottom) {
        n = 0;
        landed = target;
    } else {
        n = target - bottom + 1;
        landed = static_cast<int16_t>(bottom - 1);
    }
    if (n == 0) return landed;
    // Loading a line may run the field's "inpbefore" hook, which may flush memory and read the
    // window back as a new record: it is found again by its mark.
    const win_mark mark = win_mark_of(w);
    inp_show_line();
    inp_store_line();
    if (!(w = win_marked(mark))) return landed;
    bool text_screen = video.display_kind == 't';
    if (n > 0) {
        if (text_screen && n <= w->len) {
            // Line by line, so that a text screen scrolls smoothly.
            for (int32_t i = 0; i < n && (w = win_marked(mark)); i++) {
                scroll_region_by(w, 1);
                w->currow = static_cast<int16_t>(bottom - 1);
                row_view(w) += 1;
                inp_load_line();
                inp_show_line();
            }
        } else {
            win_scroll(static_cast<int16_t>(n >= w->len ? 0 : n));
            row_view(w) = static_cast<int16_t>(row_view(w) + n);
            inp_show_all();
            if ((w = win_marked(mark))) w->currow = static_cast<int16_t>(bottom - 1);
        }
    } else {
        int32_t m = -n;
        if (text_screen && m < w->len) {
            for (int32_t i = 0; i < m && (w = win_marked(mark)); i++) {
                win_scroll(-1);
                w->currow = top;
                int16_t& view = row_view(w);
                if (view > 0) view--;
                inp_load_line();
                inp_show_line();
            }
        } else {
            win_scroll(static_cast<int16_t>(m >= w->len ? 0 : -m));
            int16_t& view = row_view(w);
            view = static_cast<int16_t>(std::max<int32_t>(0, view - m));
            inp_show_all();
            if ((w = win_marked(mark))) w->currow = top;
        }
    }
    return landed;
}

int16_t win_scroll_to_col(int16_t target) {
    window_record* w = cur_window;
    if (!w) return target;
    bool field = field_active(w);
    input_record* in = field ? w->input : nullptr;
    int16_t left = in ? in->inpcol : 0;
    int16_t right = in ? static_cast<int16_t>(in->inpcol + in->inpwid - 1)
                       : static_cast<int16_t>(w->wid - 1);
    if (target < left) {
        if (w->coloff != 0) {
            int16_t s = std::max<int16_t>(static_cast<int16_t>(left - target),
                                          static_cast<int16_t>(w->wid - WIN_SCROLL_SLACK));
            s = std::min(s, w->coloff);
            w->coloff = static_cast<int16_t>(w->coloff - s);
            if (in) {
                s = std::min(s, in->view_col);
                in->view_col = static_cast<int16_t>(in->view_col - s);
            }
            inp_show_all();
            return static_cast<int16_t>(target + s);
        }
        if (in && in->view_col != 0) {
            in->view_col = static_cast<int16_t>(std::max(0, in->view_col - (left - target)));
            inp_show_line();
        }
        return left;
    }
    if (target <= right) return target;
    if (in) {
        int16_t room = static_cast<int16_t>(WIN_LONGEST_LINE - in->view_col - in->inpwid);
        if (in->inplen == 1) {
            int16_t s = std::min(static_cast<int16_t>(target - in->inpcol - in->inpwid + 1), room);
            if (s <= 0) return right;  // the line is as long as it can be
            in->view_col = static_cast<int16_t>(in->view_col + s);
            inp_show_line();
            return static_cast<int16_t>(target - s);
        }
        if (w->flrco == 'o') {
            // Window and field scroll together, with slack.
            int16_t s = std::min(
                static_cast<int16_t>(target - in->inpcol - in->inpwid + WIN_SCROLL_SLACK), room);
            if (s <= 0) return right;
            w->coloff = static_cast<int16_t>(w->coloff + s);
            in->view_col = static_cast<int16_t>(in->view_col + s);
            w->curcol = static_cast<int16_t>(w->curcol - s);
            inp_show_all();
            return static_cast<int16_t>(target - s);
        }
        return static_cast<int16_t>(w->wid - 1);
    }
    if (w->flrco == 'o' && has_window_text(w) &&
        w->coloff + target + WIN_SCROLL_SLACK < WIN_LONGEST_LINE) {
        int16_t s = static_cast<int16_t>(target - w->wid + WIN_SCROLL_SLACK);
        w->coloff = static_cast<int16_t>(w->coloff + s);
        inp_show_all();  // gives the window an input record over its text
        return static_cast<int16_t>(target - s);
    }
    return static_cast<int16_t>(w->wid - 1);
}

// --- Writing -------------------------------------------------------------------------------------

void win_write_text(const char* text) {
    win_select();
    if (!cur_window || !text) return;
    // Pieces are copied out, so the caller's text is never touched.
    std::string piece;
    for (const char* p = text;;) {
        const char* end = std::strchr(p, '\n');
        if (!end) {
            if (*p) win_put_text(p);
            return;
        }
        piece.assign(p, end);
        if (!piece.empty()) win_put_text(piece.c_str());
        win_new_line(false);
        if (!cur_window) return;
        p = end + 1;
    }
}

void win_put_text(const char* text) {
    if (!cur_window || !text) return;
    if (field_active(cur_window))
        inp_put_text(text);
    else
        win_put_marked(text);
}

namespace {

// The first count characters of text written with the colour slot.
void put_with_slot(window_record* w, const char* text, size_t count, uint8_t slot) {
    w->colour_slot = slot;
    if (count == 0) return;
    std::string part(text, count);
    win_put_cells(part.c_str());
}

// The line number of a line reference (the line part of its address), or of a line in memory.
int32_t mark_line_number(quax* line) {
    if (q_is_null(line) || !q_is_record(line)) return -1;
    return text_line_number(line);
}

}  // namespace

void win_put_marked(const char* text) {
    window_record* w = cur_window;
    if (!w || !text) return;
    block_record* b = w->block;
    bool marking = field_active(w) && w->input->inplen > 1 && b && job_slot_current &&
                   !job_slot_current->block_hidden &&
                   (w->colour_slot == 0 || w->colour_slot == WIN_MARKED_SLOT);
    if (!marking) {
        win_put_cells(text);
        return;
    }
    w->colour_slot = 0;
    size_t length = std::strlen(text);
    int32_t line = mark_line_number(&w->input->line_value);
    block_mark& begin = b->marks[BLK_BEGIN];
    block_mark& end = b->marks[BLK_END];
    int32_t first = mark_line_number(&begin.line), last = mark_line_number(&end.line);
    auto visible = [&](const block_mark& m) {
        int32_t c = m.column - w->indent - w->coloff - w->input->inpcol;
        return static_cast<size_t>(std::clamp<int32_t>(c, 0, static_cast<int32_t>(length)));
    };
    size_t done = 0;
    if (line >= 0 && line == first && last >= 0) {
        done = visible(begin);
        put_with_slot(w, text, done, 0);
        w->colour_slot = WIN_MARKED_SLOT;
    }
    if (first >= 0 && last >= 0 && line > first && line < last) w->colour_slot = WIN_MARKED_SLOT;
    if (line >= 0 && line == last) {
        size_t upto = std::max(visible(end), done);
        put_with_slot(w, text + done, upto - done, WIN_MARKED_SLOT);
        done = upto;
        w->colour_slot = 0;
    }
    if (done < length) win_put_cells(text + done);
}

void win_put_cells(const char* text) {
    window_record* w = cur_window;
    if (!w || !text) return;
    win_scroll_at_bottom();
    if (!has_cells(w) || !row_inside(w, w->currow)) return;
    int16_t limit = right_limit(w);
    uint8_t attr = text_attribute(w);
    int16_t col = std::max<int16_t>(w->curcol, 0);
    for (const char* p = text; *p; p++) {
        if (col >= limit) {
            if (w->flrco == 'o' || w->input) break;  // the rest is cut at the edge
            w->curcol = col;
            win_wrap_line();
            if (cur_window != w || !row_inside(w, w->currow)) return;
            col = std::max<int16_t>(w->curcol, 0);
            if (col >= limit) break;
        }
        uint32_t at = row_offset(w, w->currow) + static_cast<uint32_t>(col);
        w->chars[at] = static_cast<uint8_t>(*p);
        w->attrs[at] = attr;
        col++;
    }
    w->curcol = col;
    w->flags |= WIN_LINE_DIRTY;
}

void win_wrap_line() {
    window_record* w = cur_window;
    if (!w) return;
    if (w->flrco == 'o') {
        win_new_line(false);
        win_scroll_at_bottom();
        return;
    }
    if (!has_cells(w) || !row_inside(w, w->currow)) return;
    uint8_t* chars = w->chars + row_offset(w, w->currow);
    uint8_t* attrs = w->attrs + row_offset(w, w->currow);
    int16_t cut = std::min(w->curcol, w->wid);
    int16_t blank = -1;
    for (int16_t c = static_cast<int16_t>(cut - 1); c >= 2; c--)  // a blank in column 0 or 1 does not count
        if (chars[c] == ' ') {
            blank = c;
            break;
        }
    if (blank < 0) {
        // No blank: the word is split at the edge.
        win_new_line(true);
        win_scroll_at_bottom();
        if (cur_window) cur_window->flags |= WIN_LINE_DIRTY;
        return;
    }
    // The unfinished word after the blank moves to the next row with its attributes.
    uint32_t k = static_cast<uint32_t>(cut - blank - 1);
    uint8_t stack_buffer[WIN_WRAP_STACK];
    uint8_t* word = 2 * k > WIN_WRAP_STACK
                        ? static_cast<uint8_t*>(mem_near_alloc(2 * k, "Window Wrap Buffer", nullptr))
                        : stack_buffer;
    std::memcpy(word, chars + blank + 1, k);
    std::memcpy(word + k, attrs + blank + 1, k);
    std::memset(chars + blank + 1, ' ', k);
    std::memset(attrs + blank + 1, blank_attribute(w), k);
    w->curcol = static_cast<int16_t>(blank + k);
    win_new_line(true);
    win_scroll_at_bottom();
    if (cur_window == w && has_cells(w) && row_inside(w, w->currow)) {
        uint32_t col = static_cast<uint32_t>(std::max<int16_t>(w->curcol, 0));
        uint32_t fits = std::min<uint32_t>(k, col < static_cast<uint32_t>(w->wid) ? w->wid - col : 0);
        std::memcpy(w->chars + row_offset(w, w->currow) + col, word, fits);
        std::memcpy(w->attrs + row_offset(w, w->currow) + col, word + k, fits);
        w->curcol = static_cast<int16_t>(col + fits);
    }
    if (word != stack_buffer) mem_near_free(word, "WRB");
}

void win_justify_line(bool at_end) {
    window_record* w = cur_window;
    if (!w) return;
    w->flags |= WIN_LINE_DIRTY;
    if (!has_cells(w) || !row_inside(w, w->currow)) return;
    // With an input field the line is justified inside the field's columns.
    int16_t start = w->input ? std::max<int16_t>(w->input->inpcol, 0) : 0;
    int16_t end = right_limit(w);
    uint8_t* chars = w->chars + row_offset(w, w->currow);
    uint8_t* attrs = w->attrs + row_offset(w, w->currow);
    uint8_t blank_attr = blank_attribute(w);
    char how = w->flrco;
    if (!at_end && how != 'c' && how != 'r') {
        // A line ended by a line end is not justified: the rest of the row is cleared.
        for (int16_t c = std::max<int16_t>(w->curcol, 0); c < end; c++) {
            chars[c] = ' ';
            attrs[c] = blank_attr;
        }
        return;
    }
    int16_t last = static_cast<int16_t>(end - 1);
    while (last >= 1 && chars[last] == ' ') last--;
    int16_t t = static_cast<int16_t>(end - last - 1);  // trailing blanks
    if (last <= start || t <= 0) return;
    if (how == 'r' || how == 'c') {
        int16_t s = how == 'r' ? t : static_cast<int16_t>((t + 1) / 2);
        if (end - s > start) {
            std::memmove(chars + start + s, chars + start, static_cast<size_t>(end - s - start));
            std::memmove(attrs + start + s, attrs + start, static_cast<size_t>(end - s - start));
            std::memset(chars + start, ' ', static_cast<size_t>(s));
            std::memset(attrs + start, blank_attr, static_cast<size_t>(s));
        }
        return;
    }
    if (how != 'f') return;
    // Full: blanks are inserted at the blanks between words, from the right, one per run of
    // blanks and pass, until the line reaches the end. Each pass starts on a trailing blank.
    int16_t n = static_cast<int16_t>(t - 1);
    while (n > 0) {
        int16_t before = n;
        for (int16_t c = static_cast<int16_t>(end - n - 1); c > start + 1 && n > 0;) {
            if (chars[c] != ' ') {
                c--;
                continue;
            }
            std::memmove(chars + c + 1, chars + c, static_cast<size_t>(end - 1 - c));
            std::memmove(attrs + c + 1, attrs + c, static_cast<size_t>(end - 1 - c));
            if (attrs[c] != blank_attr && attrs[c - 1] == blank_attr) attrs[c] = attrs[c - 1];
            n--;
            while (c > start + 1 && chars[c] == ' ') c--;
            c--;
        }
        if (n == before) break;  // no blank left to widen
    }
}

void win_new_line(bool justify) {
    win_scroll_at_bottom();
    win_justify_line(justify);
    win_repaint_line();
    window_record* w = cur_window;
    if (!w) return;
    w->currow++;
    w->curcol = 0;
}

void win_scroll_at_bottom() {
    window_record* w = cur_window;
    if (!w || w->currow < w->len) return;
    win_scroll(static_cast<int16_t>(w->currow - w->len + 1));
    // The scroll brings the cursor back into the region; it never stays below the window.
    if (cur_window == w && w->currow >= w->len) w->currow = static_cast<int16_t>(std::max(0, w->len - 1));
}

// --- Cells and rows --------------------------------------------------------------------------------

uint8_t win_read_cell(char what) {
    window_record* w = cur_window;
    if (!w) return 0;
    int16_t col = 0, row = 0;
    if (win_cursor_screen_pos(&col, &row)) return 0;
    // The buffers hold what is shown (the caller repaints the cursor row first).
    if (!has_cells(w) || !row_inside(w, w->currow) || w->curcol < 0 || w->curcol >= w->wid) return 0;
    uint32_t at = row_offset(w, w->currow) + static_cast<uint32_t>(w->curcol);
    return what == 'a' ? w->attrs[at] : w->chars[at];
}

void win_shift_chars(int16_t n) {
    window_record* w = cur_window;
    if (quax_return_tf || !w) return;
    w->flags |= WIN_LINE_DIRTY;
    if (!has_cells(w) || !row_inside(w, w->currow) || n == 0) return;
    int16_t end = right_limit(w);
    int16_t at = std::max<int16_t>(w->curcol, 0);
    if (at >= end) return;
    uint8_t* chars = w->chars + row_offset(w, w->currow);
    uint8_t* attrs = w->attrs + row_offset(w, w->currow);
    int32_t m = n > 0 ? n : -static_cast<int32_t>(n);
    int32_t moved = end - at - m;  // cells that stay in the row
    if (n > 0) {
        if (moved > 0) {
            std::memmove(chars + at + m, chars + at, static_cast<size_t>(moved));
            std::memmove(attrs + at + m, attrs + at, static_cast<size_t>(moved));
        }
        std::memset(chars + at, ' ', static_cast<size_t>(std::min<int32_t>(m, end - at)));
    } else {
        if (moved > 0) {
            std::memmove(chars + at, chars + at + m, static_cast<size_t>(moved));
            std::memmove(attrs + at, attrs + at + m, static_cast<size_t>(moved));
        }
        int32_t from = std::max<int32_t>(at, end - m);
        std::memset(chars + from, ' ', static_cast<size_t>(end - from));
    }
}

void win_repaint_line() {
    window_record* w = cur_window;
    if (!w || !(w->flags & WIN_LINE_DIRTY)) return;
    if (has_cells(w) && row_inside(w, w->currow)) {
        int16_t screen_row = static_cast<int16_t>(w->row + w->currow + w->menu_rows);
        bool hidden = mse_hide(screen_row, w->col, 1, w->wid);
        uint32_t at = row_offset(w, w->currow);
        disp_draw_cells(screen_row, w->col, w->wid, w->attrs + at, w->chars + at, w);
        mse_show(hidden);
    }
    w->flags &= ~WIN_LINE_DIRTY;
}

void win_repaint(window_record* w) {
    if (w) win_repaint_region(0, 0, w->len, w->wid, w);
}

// --- Lines and the message line ------------------------------------------------------------------

void win_draw_hline(int16_t row, int16_t col, int16_t n) {
    window_record* w = cur_window;
    if (!w) return;
    if (n < 1) n = static_cast<int16_t>(w->wid - col);
    if (n < 1) return;
    const char* box = disp_box_chars();
    char line_char = box ? box[9] : '-';
    std::string line(static_cast<size_t>(n), line_char ? line_char : '-');
    win_move_to(row, col);
    win_set_attribute("3");
    win_say(line.c_str());
}

void win_draw_message(int pad, const char* text, window_record* w) {
    if (!w || w->wid < 3) return;
    int16_t screen_row = static_cast<int16_t>(w->row + w->len + w->menu_rows - 1);
    uint8_t attr = disp_slot_attribute(w->type_index, WIN_MESSAGE_SLOT);
    if (text == win_continue_marker) {
        int16_t last = static_cast<int16_t>(w->col + w->wid - 1);
        disp_fill_cells(screen_row, last, WIN_MARKER_CHAR, 1, attr, w);
        disp_set_cursor(screen_row, last);
        return;
    }
    if (!text) {
        win_repaint_region(static_cast<int16_t>(w->len - 1), 0, 1, w->wid, w);
        return;
    }
    int16_t i = 0;
    for (; i < w->wid && text[i]; i++)
        disp_fill_cells(screen_row, static_cast<int16_t>(w->col + i), static_cast<uint8_t>(text[i]), 1,
                        attr, w);
    if (pad && i < w->wid)
        disp_fill_cells(screen_row, static_cast<int16_t>(w->col + i), ' ',
                        static_cast<int16_t>(w->wid - i), attr, w);
}
