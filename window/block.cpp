// Blocks in edit windows: the marked block (a begin and an end mark) and ten place markers of a
// window that edits a text of several rows, the commands of Win:Block that copy, move, delete,
// hide, read and write blocks, the upkeep that keeps the marks on their characters while the
// text is edited, and the test the painter uses for whole block lines.
//
// A mark is a line of the edited text (a reference whose line part is the line's number) and a
// column of the line as the field holds it, that is from the window's indent on. Every command
// reads what it needs from the text before it changes anything, so a block copied next to itself
// is copied as it stood.
#include "window/block.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "core/error.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/store.h"
#include "lang/filecmd.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "window/input.h"
#include "window/search.h"
#include "window/window.h"

// What blocks ask of break points.
void run_shift_break_lines(int n, quax* line);

namespace {

constexpr int16_t BLK_LINE_MAX = 511;   // characters of a line the field can hold
constexpr size_t BLK_FILE_LINE = 512;   // a line read from a block file is cut here

// --- Marks ---------------------------------------------------------------------------------------

bool mark_set(const block_mark& m) { return !q_is_null(&m.line) && q_is_record(&m.line); }
int32_t mark_line(const block_mark& m) {
    if (!mark_set(m)) return -1;
    quax copy = m.line;
    return text_line_number(&copy);
}
// The mark moved to line n of its text: a stored line by its number, a line in memory found anew.
void set_mark_line(block_mark& m, int32_t n) {
    if (!mark_set(m) || n < 0) return;
    const uint16_t k = static_cast<uint16_t>(n);
    if (!line_in_memory(&m.line)) {
        std::memcpy(m.line.data + 4, &k, 2);
        return;
    }
    quax* found = text_get_line(k, &m.line);
    if (!found) found = text_get_last(&m.line);
    if (found) quaxcpy(&m.line, found);
}
void clear_mark(block_mark& m) { m = block_mark{}; }

// --- The field -----------------------------------------------------------------------------------

input_record* edit_field() {
    window_record* w = cur_window;
    input_record* in = w ? w->input : nullptr;
    if (!in || (w->flags & WIN_INPUT_RELEASED) || in->inplen <= 1) return nullptr;
    return in;
}

// The cursor's column in the line's text.
int16_t cursor_column() {
    window_record* w = cur_window;
    return static_cast<int16_t>(std::max(0, w->curcol - w->input->inpcol + w->input->view_col));
}

// A line of the field's text by number, or null past its end.
quax* line_at(int32_t n) {
    input_record* in = cur_window->input;
    if (n < 0 || n > 32767) return nullptr;
    return text_get_line(static_cast<uint16_t>(n), &in->line_value);
}
int32_t last_line_number() {
    line_record* t = line_get(text_get_top(&cur_window->input->line_value));
    return t ? t->line_count : -1;
}

// A line's characters as the field holds them, and back.
std::string held_line(int32_t n) { return inp_held_text(line_at(n)); }
void put_line(int32_t n, const std::string& s) {
    if (quax* line = line_at(n)) {
        std::string stored(static_cast<size_t>(std::max<int16_t>(cur_window->indent, 0)), ' ');
        text_set_line((stored + s).c_str(), line);
    }
}
std::string head_of(const std::string& s, int16_t c) { return s.substr(0, std::min(s.size(), size_t(std::max<int16_t>(c, 0)))); }
std::string tail_of(const std::string& s, int16_t c) {
    return static_cast<size_t>(std::max<int16_t>(c, 0)) < s.size() ? s.substr(static_cast<size_t>(c)) : std::string();
}
// s padded with blanks to c characters, then t.
std::string joined(std::string s, int16_t c, const std::string& t) {
    if (s.size() < static_cast<size_t>(std::max<int16_t>(c, 0))) s.resize(static_cast<size_t>(c), ' ');
    return s + t;
}

// n empty lines inserted before line at (at may be one past the end: they are appended).
void insert_lines_before(int32_t at, int16_t n) {
    if (n <= 0) return;
    if (quax* line = line_at(at)) {
        quax ref{};
        quaxcpy(&ref, line);
        store_insert_lines(n, &ref);
        return;
    }
    quax* last = line_at(last_line_number());
    for (int16_t i = 0; i < n && last; i++) last = text_append_line("", last);
}
void delete_lines(int32_t at, int16_t n) {
    if (quax* line = line_at(at)) {
        quax ref{};
        quaxcpy(&ref, line);
        store_insert_lines(static_cast<int16_t>(-n), &ref);
    }
}

// Frames, break points and marks follow n lines inserted (n < 0: deleted) at line at.
void shift_lines(int32_t at, int16_t n) {
    quax* line = line_at(std::min(at, last_line_number()));
    if (!line || n == 0) return;
    quax ref{};
    quaxcpy(&ref, line);
    std::memcpy(ref.data + 4, &at, 2);
    run_scan_frame_lines('i', n, &ref);
    run_shift_break_lines(n, &ref);
    blk_adjust_marks(n, 0, 0, &ref);
}

// The cursor and the edit line back after the text was changed under them.
void reload(int16_t row, int16_t col) {
    window_record* w = cur_window;
    if (!w) return;
    w->currow = row;
    w->curcol = col;
    inp_load_line();
    if (cur_window) cur_window->flags |= WIN_TEXT_CHANGED;
}

bool too_long(const std::string& s) {
    if (s.size() <= static_cast<size_t>(BLK_LINE_MAX)) return false;
    err_raise(333, "Input line too long (512 character max)");
    return true;
}

// One mark after an edit at (l, c): the kinds of edit as blk_adjust_marks lists them.
void adjust_mark(block_mark& m, bool is_end, int16_t d, int16_t c, int16_t n, int32_t l) {
    const int32_t ml = mark_line(m);
    if (ml < 0) return;
    // The end mark lies just after a character: an edit at its very column is outside the block.
    const bool after = is_end ? m.column > c : m.column >= c;
    if (d == 0) {  // characters inserted (n > 0) or deleted at (l, c)
        if (ml == l && after) m.column = static_cast<int16_t>(std::max<int32_t>(m.column + n, c));
    } else if (d == 1 && n == -c && c > 0) {  // line l split at c
        if (ml > l) {
            set_mark_line(m, ml + 1);
        } else if (ml == l && after) {
            set_mark_line(m, ml + 1);
            m.column = static_cast<int16_t>(m.column - c);
        }
    } else if (d == -1 && n == c && c >= 0 && n != 0) {  // the next line joined onto l at c
        if (ml > l + 1) {
            set_mark_line(m, ml - 1);
        } else if (ml == l + 1) {
            set_mark_line(m, l);
            m.column = static_cast<int16_t>(m.column + c);
        }
    } else if (d > 0) {  // lines inserted before line l
        // An end at the start of line l keeps ending the block before them.
        if (ml > l || (ml == l && !(is_end && m.column == 0))) set_mark_line(m, ml + d);
    } else {  // -d lines deleted from line l on
        if (ml >= l - d) {
            set_mark_line(m, ml + d);
        } else if (ml >= l) {
            set_mark_line(m, l);
            m.column = 0;
        }
    }
}

// --- The commands --------------------------------------------------------------------------------

struct span {
    int16_t begin_col, end_col;
    int32_t begin_line, end_line;
};
bool block_span(const block_record* b, span* s) {
    if (!mark_set(b->marks[BLK_BEGIN]) || !mark_set(b->marks[BLK_END])) return false;
    *s = {b->marks[BLK_BEGIN].column, b->marks[BLK_END].column, mark_line(b->marks[BLK_BEGIN]),
          mark_line(b->marks[BLK_END])};
    return true;
}

// The other mark of a begin or an end.
int other_of(int which) { return which == BLK_BEGIN ? BLK_END : which == BLK_END ? BLK_BEGIN : -1; }

}  // namespace

void blk_mark_here(int which) {
    window_record* w = cur_window;
    block_record* b = w ? w->block : nullptr;
    if (!b || !edit_field() || which < 0 || which >= 12) return;
    block_mark& m = b->marks[which];
    quaxcpy(&m.line, &w->input->line_value);
    m.column = cursor_column();
    const int other = other_of(which);
    if (other >= 0 && job_slot_current && job_slot_current->block_hidden) {
        clear_mark(b->marks[other]);
        job_slot_current->block_hidden = 0;
    }
    const block_mark& begin = b->marks[BLK_BEGIN];
    const block_mark& end = b->marks[BLK_END];
    if (mark_set(begin) && mark_set(end) && mark_line(end) < mark_line(begin))
        clear_mark(b->marks[which == BLK_END ? BLK_BEGIN : BLK_END]);
}

void blk_copy(int16_t bc, int16_t ec, int32_t bl, int32_t el) {
    window_record* w = cur_window;
    input_record* in = edit_field();
    if (!in) return;
    const int16_t row = w->currow, col = w->curcol;
    const int32_t l = text_line_number(&in->line_value);
    const int16_t c = cursor_column();
    if (bl == el) {
        const int16_t lo = std::min(bc, ec), hi = std::max(bc, ec);
        if (lo == hi || (l == bl && c > lo && c < hi)) return;
        const std::string chars = head_of(tail_of(held_line(bl), lo), static_cast<int16_t>(hi - lo));
        const std::string at = held_line(l);
        const std::string made = joined(head_of(at, c), c, chars) + tail_of(at, c);
        if (chars.empty() || too_long(made)) return;
        put_line(l, made);
        blk_adjust_marks(0, c, static_cast<int16_t>(chars.size()), &in->line_value);
        reload(row, col);
        return;
    }
    if (bl > el) return;
    if ((l > bl && l < el) || (l == bl && c > bc) || (l == el && c < ec)) return;
    const int16_t n = static_cast<int16_t>(std::min<int32_t>(el - bl, 32767));
    // Every piece is read before the text changes.
    const std::string at = held_line(l);
    const std::string first = joined(head_of(at, c), c, tail_of(held_line(bl), bc));
    std::vector<std::string> middle;
    for (int32_t k = bl + 1; k < el; k++) middle.push_back(held_line(k));
    const std::string end_head = head_of(held_line(el), ec);
    const std::string piece = end_head + tail_of(at, c);
    if (too_long(first) || too_long(piece)) return;
    for (const std::string& s : middle)
        if (too_long(s)) return;

    // The marks on the cursor line after the cursor go with its rest to the last new line.
    block_record* b = w->block;
    bool moves[2] = {};
    for (int k = BLK_BEGIN; k <= BLK_END; k++) {
        const block_mark& m = b->marks[k];
        moves[k] = mark_line(m) == l && (k == BLK_END ? m.column > c : m.column >= c);
    }
    put_line(l, first);
    insert_lines_before(l + 1, n);
    for (int16_t i = 0; i < n; i++) put_line(l + 1 + i, i + 1 < n ? middle[static_cast<size_t>(i)] : piece);
    shift_lines(l + 1, n);
    for (int k = BLK_BEGIN; k <= BLK_END; k++) {
        if (!moves[k]) continue;
        block_mark& m = b->marks[k];
        set_mark_line(m, l + n);
        m.column = static_cast<int16_t>(m.column - c + static_cast<int16_t>(end_head.size()));
    }
    reload(row, col);
}

void blk_delete(int16_t bc, int16_t ec, int32_t bl, int32_t el) {
    window_record* w = cur_window;
    input_record* in = edit_field();
    if (!in) return;
    int16_t row = w->currow, col = w->curcol;
    const int32_t l = text_line_number(&in->line_value);
    const int16_t c = cursor_column();
    if (bl == el) {
        if (ec <= bc) return;
        const int16_t n = static_cast<int16_t>(ec - bc);
        const std::string s = held_line(bl);
        put_line(bl, head_of(s, bc) + tail_of(s, ec));
        quax* line = line_at(bl);
        if (line) {
            quax ref{};
            quaxcpy(&ref, line);
            blk_adjust_marks(0, bc, static_cast<int16_t>(-n), &ref);
        }
        if (l == bl && c > bc) col = static_cast<int16_t>(col - std::min<int16_t>(n, static_cast<int16_t>(c - bc)));
        reload(row, col);
        return;
    }
    if (bl > el) return;
    const int16_t u = static_cast<int16_t>(std::min<int32_t>(el - bl, 32767));
    const bool join = bc != 0 || ec != 0;
    const std::string text = join ? joined(head_of(held_line(bl), bc), bc, tail_of(held_line(el), ec)) : std::string();
    if (join && too_long(text)) return;
    delete_lines(bl, u);
    if (join) put_line(bl, text);
    shift_lines(bl, static_cast<int16_t>(-u));
    if (l > bl) {
        const int32_t begin_row = bl - in->view_row + in->inprow;
        row = static_cast<int16_t>(std::max<int32_t>({row - u, begin_row, in->inprow}));
    }
    reload(row, col);
}

void blk_toggle_hide() {
    if (job_slot_current) job_slot_current->block_hidden = job_slot_current->block_hidden ? 0 : 1;
}

void blk_read_file(const char* name) {
    window_record* w = cur_window;
    input_record* in = edit_field();
    if (!in) return;
    char path[FIO_NAME_SIZE];
    buffered_file* f = util_file_path(path, name, ".q") ? fio_open("r", path) : nullptr;
    if (!f) {
        err_raise(106, "Can't read", path[0] ? path : name);
        return;
    }
    std::vector<std::string> lines;
    while (char* s = fio_read_line(f)) {
        std::string line(s);
        if (line.size() > BLK_FILE_LINE) line.resize(BLK_FILE_LINE);
        lines.push_back(std::move(line));
        qfarheapcheck(0);
    }
    fio_close(f);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty() || (w = cur_window) == nullptr || (in = edit_field()) == nullptr) return;
    const int16_t row = w->currow, col = w->curcol;
    const int32_t l = text_line_number(&in->line_value);
    const int16_t c = cursor_column();
    const int16_t n = static_cast<int16_t>(std::min<size_t>(lines.size(), 32767));
    if (c > 0) {
        // The rest of the cursor line is set aside; the file's first line continues the line.
        const std::string at = held_line(l);
        const std::string rest = tail_of(at, c);
        if (n == 1) {
            const std::string made = joined(head_of(at, c), c, lines[0]) + rest;
            if (too_long(made)) return;
            put_line(l, made);
            blk_adjust_marks(0, c, static_cast<int16_t>(lines[0].size()), &in->line_value);
            reload(row, col);
            return;
        }
        const std::string made = joined(head_of(at, c), c, lines[0]);
        if (too_long(made) || too_long(rest)) return;
        put_line(l, made);
        insert_lines_before(l + 1, n);
        for (int16_t i = 1; i < n; i++) put_line(l + i, lines[static_cast<size_t>(i)]);
        put_line(l + n, rest);
        shift_lines(l + 1, n);
    } else {
        insert_lines_before(l, n);
        for (int16_t i = 0; i < n; i++) {
            put_line(l + i, lines[static_cast<size_t>(i)]);
            qfarheapcheck(0);
        }
        shift_lines(l, n);
    }
    reload(row, col);
}

void blk_write_file(int16_t bc, int16_t ec, int32_t bl, int32_t el, const char* name) {
    char path[FIO_NAME_SIZE];
    if (!util_file_path(path, name, ".q")) {
        err_raise(106, "Can't open", name, "for block write");
        return;
    }
    // The file the block goes to is the one kept as its ".bak".
    if (!util_backup_file(path)) return;
    buffered_file* f = fio_open("w", path);
    if (!f) {
        err_raise(106, "Can't open", path, "for block write");
        return;
    }
    bool ok = true;
    std::string piece = head_of(tail_of(held_line(bl), bc), static_cast<int16_t>(BLK_FILE_LINE));
    for (int32_t k = bl; k < el; k++) {
        ok = fio_write_line(f, piece.c_str()) && ok;
        piece = held_line(k + 1);
        qfarheapcheck(0);
    }
    const int16_t cut = bl == el ? static_cast<int16_t>(ec - bc) : ec;
    piece = head_of(piece, std::max<int16_t>(cut, 0));
    piece += '\x1a';
    ok = fio_write_line(f, piece.c_str()) && ok;
    // Whatever a file of that name held before ends here.
    ok = fio_resize(f, fio_tell(f)) && ok;
    ok = fio_close(f) && ok;
    if (!ok) err_raise(106, "Can't write block to", path);
}

void blk_adjust_marks(int16_t d, int16_t column, int16_t n, quax* line) {
    window_record* w = cur_window;
    block_record* b = w ? w->block : nullptr;
    if (!b || !line || q_is_null(line) || !q_is_record(line)) return;
    const int32_t l = text_line_number(line);
    adjust_mark(b->marks[BLK_BEGIN], false, d, column, n, l);
    adjust_mark(b->marks[BLK_END], true, d, column, n, l);
}

bool blk_line_in_block(quax* line) {
    window_record* w = cur_window;
    block_record* b = w ? w->block : nullptr;
    if (!b || !line || q_is_null(line) || !q_is_record(line)) return false;
    if (job_slot_current && job_slot_current->block_hidden) return false;
    const block_mark& begin = b->marks[BLK_BEGIN];
    const block_mark& end = b->marks[BLK_END];
    if (!mark_set(begin) || !mark_set(end)) return false;
    int32_t lo = std::min(mark_line(begin), mark_line(end));
    const int32_t hi = std::max(mark_line(begin), mark_line(end));
    if (begin.column != 0) lo++;
    const int32_t k = text_line_number(line);
    return k >= lo && k < hi;
}

quax* win_builtin_block(quax* command, quax* argument) {
    win_select();
    window_record* w = cur_window;
    if (!w || !edit_field()) return nullptr;
    inp_show_line();
    inp_store_line();
    if ((w = cur_window) == nullptr || !edit_field()) return nullptr;
    if (!w->block) {
        auto* b = static_cast<block_record*>(mem_far_alloc(sizeof(block_record), "Window Block", nullptr));
        if (!b) return nullptr;
        std::memset(b, 0, sizeof *b);
        w->block = b;
    }
    block_record* b = w->block;
    const char* cmd = val_get_text(command);
    const char* arg = q_is_null(argument) ? nullptr : val_get_text(argument);
    const char c0 = static_cast<char>(cmd ? std::tolower(static_cast<unsigned char>(cmd[0])) : 0);
    const char c1 = static_cast<char>(cmd && cmd[0] ? std::tolower(static_cast<unsigned char>(cmd[1])) : 0);
    const char a0 = static_cast<char>(arg ? std::tolower(static_cast<unsigned char>(arg[0])) : 0);
    // The mark an argument names: "0" to "9", "b", "e"; -1 for any other.
    const int named = a0 >= '0' && a0 <= '9' && arg[1] == 0 ? BLK_MARKERS + (a0 - '0')
                      : (a0 == 'b' || a0 == 'e') && arg[1] == 0 ? (a0 == 'b' ? BLK_BEGIN : BLK_END)
                                                                 : -1;
    span s{};
    const bool has_block = block_span(b, &s);
    quax* result = nullptr;
    if (c0 == 'm' && c1 == 'a') {
        blk_mark_here(named);
    } else if (c0 == 'm' && c1 == 'o') {
        if (has_block) {
            blk_copy(s.begin_col, s.end_col, s.begin_line, s.end_line);
            if (cur_window && edit_field() && block_span(cur_window->block, &s)) {
                blk_delete(s.begin_col, s.end_col, s.begin_line, s.end_line);
                // The marks follow the copy, which now starts at the cursor.
                if ((w = cur_window) != nullptr && edit_field() && (b = w->block) != nullptr) {
                    const int32_t now = text_line_number(&w->input->line_value);
                    const int16_t at = cursor_column();
                    const int32_t dl = now - s.begin_line;
                    const int16_t dc = static_cast<int16_t>(at - s.begin_col);
                    quaxcpy(&b->marks[BLK_BEGIN].line, &w->input->line_value);
                    quaxcpy(&b->marks[BLK_END].line, &w->input->line_value);
                    set_mark_line(b->marks[BLK_END], s.end_line + dl);
                    b->marks[BLK_BEGIN].column = at;
                    b->marks[BLK_END].column = static_cast<int16_t>(s.end_line + dl == now ? s.end_col + dc : s.end_col);
                }
            }
        }
    } else if (c0 == 'c') {
        if (has_block) blk_copy(s.begin_col, s.end_col, s.begin_line, s.end_line);
    } else if (c0 == 'd') {
        if (has_block) {
            blk_delete(s.begin_col, s.end_col, s.begin_line, s.end_line);
            if (cur_window && cur_window->block) {
                clear_mark(cur_window->block->marks[BLK_BEGIN]);
                clear_mark(cur_window->block->marks[BLK_END]);
            }
        }
    } else if (c0 == 'g') {
        if (named >= 0 && mark_set(b->marks[named])) {
            quax line = b->marks[named].line;
            srch_goto(b->marks[named].column, &line, &w->input->line_value);
            // The result is the marked line itself, not this local copy of its reference.
            result = qmemptr(&line);
        }
    } else if (c0 == 'h') {
        blk_toggle_hide();
    } else if (c0 == 'r') {
        if (arg && *arg) blk_read_file(arg);
    } else if (c0 == 'w') {
        if (has_block && arg && *arg) blk_write_file(s.begin_col, s.end_col, s.begin_line, s.end_line, arg);
    } else {
        err_raise(254, "Unknown Win:Block command", cmd ? cmd : "");
        return nullptr;
    }
    if ((w = cur_window) == nullptr) return nullptr;
    w->flags |= WIN_TEXT_CHANGED;
    if (c0 == 'g') return result;
    return w->input ? line_value(&w->input->line_value) : nullptr;
}
