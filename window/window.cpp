// Window records and window lists: the window stack of each job, the two window arrays of a job,
// the current-window globals, creating and closing windows, the position members of a window's
// structure and the pass that writes windows out to the swap file.
#include "window/window.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/element.h"
#include "lang/frame.h"
#include "lang/source_seams.h"
#include "lang/text.h"
#include "window/display.h"
#include "window/field.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/magic.h"
#include "window/menu.h"
#include "window/swap.h"
#include "window/wtext.h"

// Keeps the stack of windows of each job and carries a window from creation to release. win_create
// pushes a record on the job's top link, works out size and place, saves the background, draws and
// runs the "before" hook; win_delete undoes this in reverse after the "after" hook. A window's
// number indexes two arrays of its job, which hold its text and its structure. The win_ globals
// mirror the top window and are refreshed by win_load_current, so they must be loaded again after
// anything that may open, close or swap a window. Records can be written out, so a link is swapped
// in before it is followed.
window_record* cur_window = nullptr;
int16_t win_row = 0, win_col = 0, win_menu_rows = 0, win_wid = 0, win_len = 0;
int16_t active_job = -1;
saved_background win_startup_screen{};
video_state video{};

namespace {

bool display_started = false;
uint8_t member_guard = 0;             // win_set_member is running its handler
window_record* closing_window = nullptr; // the window whose "after" hook is running
bool win_title_as_given = false;      // the next window's title is shown without expansion

// Text blocks are records too, so the flag on the record is what tells a text from a structure of
// members.
bool is_text_line(quax* v) {
    line_record* r = v && q_is_record(v) ? line_get(v) : nullptr;
    return r && (r->flags & LR_TEXT_LINE);
}

quax* array_entry(quax* array, int16_t n) {
    job_slot* s = job_slot_current;
    // A number outside the arrays gives null, which callers take as "no entry". The test is
    // against the capacity and not the window count, so win_delete can still reach an entry after
    // lowering the count.
    if (!s || !array || n < 0 || n >= s->array_capacity) return nullptr;
    return array + n;
}
quax* text_entry(window_record* w) {
    return w && job_slot_current ? array_entry(job_slot_current->window_texts, w->number) : nullptr;
}
quax* structure_entry(window_record* w) {
    return w && job_slot_current ? array_entry(job_slot_current->window_structures, w->number)
                                 : nullptr;
}

// Both arrays grow together by 4 entries once the count passes their capacity.
bool grow_arrays(job_slot* s) {
    // The caller has already counted the new window, so a count equal to the capacity still fits:
    // with capacity 4, the fourth window has number 3. The fifth makes the count 5 and grows the
    // arrays to 8.
    if (s->window_counter <= s->array_capacity) return true;
    const uint16_t cap = static_cast<uint16_t>(s->array_capacity + 4);
    auto* texts = static_cast<quax*>(mem_far_alloc(cap * 10u, "Win Texts", nullptr));
    auto* arrs = static_cast<quax*>(mem_far_alloc(cap * 10u, "Win Arrs", nullptr));
    if (!texts || !arrs) {
        // Either both arrays are replaced or neither is; the old ones stay in place until both
        // allocations have succeeded.
        if (texts) mem_far_free(texts, "WT");
        if (arrs) mem_far_free(arrs, "WA");
        return false;
    }
    if (s->window_texts) {
        // Entries move to new memory here, so a pointer into either array must not be kept across
        // anything that can open a window.
        std::memcpy(texts, s->window_texts, s->array_capacity * 10u);
        mem_far_free(s->window_texts, "WT");
    }
    if (s->window_structures) {
        std::memcpy(arrs, s->window_structures, s->array_capacity * 10u);
        mem_far_free(s->window_structures, "WA");
    }
    s->window_texts = texts;
    s->window_structures = arrs;
    s->array_capacity = cap;
    return true;
}

// A write of the window's own structure by the window code: the guard keeps win_set_member from
// applying it to the window again.
struct own_write {
    // The earlier value is kept and put back, so a nested write does not lift the guard of the
    // outer one.
    uint8_t was = member_guard;
    own_write() { member_guard = 1; }
    ~own_write() { member_guard = was; }
    own_write(const own_write&) = delete;
    own_write& operator=(const own_write&) = delete;
};

std::string member_text(quax* s, const char* name, size_t max) {
    const char* t = s ? class_get_string(s, name) : nullptr;
    std::string out = t ? t : "";
    if (out.size() > max) out.resize(max);
    return out;
}

bool has_member(quax* s, const char* name) {
    return s && element_get(s, stoq(name), nullptr) != nullptr;
}

} // namespace

// --- The window stack ----------------------------------------------------------------------------

void win_load_current() {
    job_slot* s = job_slot_current;
    // A top window that is swapped out has a null pointer here, so cur_window may be null although
    // the job has windows; win_restore_job swaps it in first.
    cur_window = s ? s->top.window : nullptr;
    if (cur_window) {
        win_row = cur_window->row;
        win_col = cur_window->col;
        win_menu_rows = cur_window->menu_rows;
        win_wid = cur_window->wid;
        win_len = cur_window->len;
    } else {
        // The mirrors are cleared with the window, so no stale size is left for code that reads
        // them without testing cur_window.
        win_row = win_col = win_menu_rows = win_wid = win_len = 0;
    }
}

void win_select() {
    disp_show_cursor(false);
    // The current window is loaded again only when another job owns the screen. Within the same
    // job cur_window stands as it is, and the call merely hides the cursor.
    if (active_job != job_current) {
        win_load_current();
        if (video.display_kind != 'g' && job_slot_current)
            disp_activate_window(&job_slot_current->screen);
    }
}

void win_save_job_screen() {
    // A job that is not on the screen has nothing there to save, and saving would overwrite its
    // stored screen with that of another job.
    if (active_job != job_current) return;
    win_load_current();
    if (video.display_kind != 'g' && job_slot_current) disp_save_screen(&job_slot_current->screen);
}

void win_restore_job() {
    // The swap must come first, as win_load_current copies only the pointer found in the top link.
    if (job_slot_current) win_swap_in(&job_slot_current->top);
    win_load_current();
}

win_mark win_mark_of(const window_record* w) { return {w->level, w->number}; }

// A mark holds level and number in place of a pointer, so it can be checked after the record was
// swapped or freed. It matches only the current window; for one further down the stack the result
// is null.
window_record* win_marked(const win_mark& mark) {
    window_record* w = cur_window;
    return w && w->level == mark.level && w->number == mark.number ? w : nullptr;
}

void win_start_display() {
    disp_init();
    // The startup screen is saved before any window is drawn, so that it holds what stood there
    // before.
    disp_save_screen(&win_startup_screen);
    display_started = true;
    win_restore_job();
    mse_reset();
}

bool win_display_started() { return display_started; }

bool win_has_current() {
    win_load_current();
    return cur_window != nullptr;
}

int16_t win_get_member_int(quax* structure, const char* name, int16_t def) {
    if (!structure) return def;
    int16_t v = class_get_int(structure, name);
    // A member of 0 cannot be told from a missing one, so both give def.
    return v ? v : def;
}

quax* win_current_structure() { return structure_entry(cur_window); }

quax* win_ptr() {
    win_load_current();
    quax* e = structure_entry(cur_window);
    return e && !q_is_null(e) ? qmemptr(e) : nullptr;
}

quax* win_run_hook(const char* name) {
    quax* s = win_current_structure();
    quax* hook = s && !q_is_null(s) ? class_get_value(s, name) : nullptr;
    // A window without the hook counts as having run it successfully; null would make win_create
    // close the window again.
    if (q_is_null(hook)) return val_true();
    return quax_builtin_do(hook, nullptr);
}

// --- Creating a window ---------------------------------------------------------------------------

void win_create(int16_t row, int16_t col, int16_t len, int16_t wid, int16_t level, quax* structure,
                const char* title, const char* type_name, const char* justification, quax* text) {
    win_select();
    // What was written last into the window that stops being the current one reaches the
    // screen before the new window covers it (and before the screen under it is saved).
    win_repaint_line();
    job_slot* slot = job_slot_current;
    if (!slot) return;
    // The limit is tested before anything is made, so a refused window leaves nothing behind.
    if (slot->window_counter >= WIN_LIMIT) {
        err_raise(801, "Too many windows, limit 512");
        return;
    }
    int16_t def_row = 1, def_col = 2;
    if (cur_window) {
        // The new window is set off from the current one. These defaults count from 1 while the
        // record counts from 0: a window at row 1, column 1 gives 4 and 10, stored later as 3 and
        // 9, so it lands 2 rows down and 8 columns right.
        def_row = static_cast<int16_t>(cur_window->row + 3);
        def_col = static_cast<int16_t>(cur_window->col + 9);
    }
    int16_t magic = 1;
    quax text_value{};
    if (text) quaxcpy(&text_value, qmemptr(text));
    std::string title_s = title ? title : "";
    std::string type_s = type_name ? type_name : "";
    std::string just_s = justification ? justification : "";
    bool have_just = justification != nullptr;

    quax* s = structure ? qmemptr(structure) : nullptr;
    // A text block passed as the structure has no members to read, so it is treated as no
    // structure.
    if (s && (!q_is_record(s) || is_text_line(s))) s = nullptr;
    if (s) {
        // Members that are present override the arguments. Numeric ones go through
        // win_get_member_int, so a 0 there leaves the argument standing.
        if (has_member(s, "title")) title_s = member_text(s, "title", 80);
        if (has_member(s, "type")) type_s = member_text(s, "type", 20);
        row = win_get_member_int(s, "row", row);
        col = win_get_member_int(s, "col", col);
        len = win_get_member_int(s, "len", len);
        wid = win_get_member_int(s, "wid", wid);
        level = win_get_member_int(s, "level", level);
        magic = win_get_member_int(s, "magic", magic);
        if (has_member(s, "text")) quaxcpy(&text_value, class_get_value(s, "text"));
        if (has_member(s, "flrco")) {
            just_s = member_text(s, "flrco", 20);
            have_just = true;
        }
    }

    auto* w = static_cast<window_record*>(mem_far_alloc(sizeof(window_record), "Window", nullptr));
    if (!w) return;
    // The level decides when win_close_level removes the window. 0 ties it to the running depth,
    // while -1 is stored as 0, which any closing depth above 0 leaves open.
    if (level == 0) level = run_depth;
    else if (level == -1) level = 0;

    char just = have_just && !just_s.empty() ? static_cast<char>(std::tolower(
                                                   static_cast<unsigned char>(just_s[0])))
                                             : 'l';
    // Anything but the five letters becomes "l". The extra test of just is needed since strchr
    // also finds the closing zero.
    if (!std::strchr("flrco", just) || !just) just = 'l';

    // 19 characters leave room for the closing zero that is copied along with them.
    if (type_s.size() > 19) type_s.resize(19);
    if (type_s.empty()) type_s = "text";
    std::memcpy(w->type_name, type_s.c_str(), type_s.size() + 1);
    w->type_index = 0;
    for (int i = 0; i < ini_scheme_count && ini_schemes; i++)
        if (util_compare_text_nocase(ini_schemes[i].name, w->type_name) == 0) {
            w->type_index = static_cast<uint8_t>(i);
            break;
        }
    w->colour_slot = 0;

    // Before a display has started the grid is the smallest any display offers.
    const int16_t rows = video.screen_rows > 0 ? video.screen_rows : 25;
    const int16_t cols = video.screen_cols > 0 ? video.screen_cols : 80;
    // A negative size is measured from the screen size: with 25 rows, len -5 becomes 20. A size of
    // 0 is kept as the sign to measure the text later.
    if (len < 0) len = static_cast<int16_t>(rows + len);
    if (wid < 0) wid = static_cast<int16_t>(cols + wid);

    // A window made without a structure gets one here, so that members such as "currow" and
    // "title" have a place to live. Its first entry carries the class word, and count is set to 1
    // before that entry is filled.
    if (!s && state_has(startup_complete)) {
        quax* made = store_new_record(2, 0, "qnew", nullptr, nullptr);
        if (made) {
            line_record* r = line_of(made);
            r->count = 1;
            quaxcpy(&line_entries(r)[0].name, val_word(std_quax));
            class_put_string(type_s.c_str(), "type", made);
            class_put_string(std::string(1, just).c_str(), "flrco", made);
            class_put_value(&text_value, "text", made);
            class_put_int(level, "level", made);
            s = made;
        }
    }

    w->magic = magic ? 1 : 0;
    w->flrco = just;
    w->len = len;
    w->wid = wid;
    // The number is the count before it is raised, so numbers follow the stack order and a closed
    // window's number is given out again.
    w->number = static_cast<int16_t>(slot->window_counter);
    slot->window_counter++;
    if (!grow_arrays(slot)) {
        // The count goes back with the record, as it would otherwise run ahead of the stack and
        // spoil the next number.
        slot->window_counter--;
        mem_far_free(w, "WND");
        return;
    }
    quax* arr_slot = slot->window_structures + w->number;
    quax* text_slot = slot->window_texts + w->number;
    quaxcpy(arr_slot, s);
    quaxcpy(text_slot, &text_value);

    // The former top, pointer and swap address alike, moves into the new record before the link is
    // overwritten; without it the windows below could not be reached.
    w->older = slot->top;
    slot->top.window = w;
    slot->top.address = {};
    cur_window = w;
    w->level = level;
    disp_new_window();
    disp_set_cursor_shape("o");
    // The window is already current here, so expressions in the title run with it as cur_window.
    w->title = magic_expand(!win_title_as_given, title_s.c_str());
    const int16_t title_len = static_cast<int16_t>(w->title ? std::strlen(w->title) : 0);

    int16_t menu_rows = 0;
    if (!q_is_null(text_slot)) {
        // The parser takes the definition items out of the text and returns the lines left over,
        // which become the window's text.
        quax* rest = menu_parse_block(text_slot);
        quax kept{};
        if (rest) quaxcpy(&kept, rest);
        quaxcpy(slot->window_texts + w->number, &kept);
        // The entry is found again from the slot because grow_arrays replaces the array if another
        // window is opened meanwhile.
        text_slot = slot->window_texts + w->number;
        fld_restart_inline(false);
    }
    if (!q_is_null(text_slot)) {
        w->indent = static_cast<int16_t>(text_line_indent(0, text_slot));
        if (wid == 0) {
            wid = magic_widest_line(rows, w->magic, text_slot);
            // A measuring pass counts the inline items up, so the count is started again before
            // the next pass walks the same text.
            fld_restart_inline(true);
        }
        // The title length plus 4 is the least width, even when a narrower one was asked for.
        wid = std::max<int16_t>(wid, static_cast<int16_t>(title_len + 4));
        if (len == 0) {
            // With "o" the lines are counted at width 0 in place of the window's width. The count
            // is 32 bits wide and is cut to the screen rows before it is narrowed.
            int32_t n = magic_count_lines(w->indent, w->flrco == 'o' ? 0 : wid, text_slot);
            len = static_cast<int16_t>(std::min<int32_t>(n, rows));
            fld_restart_inline(true);
        }
    }
    menu_fit_size(&wid, &menu_rows, &len);
    fld_fit_size(&wid, nullptr, &len);
    // Only a size that neither text, menus nor fields have set is still 0 here, and it gets the
    // plain default of 8 by 30.
    if (len == 0) len = 8;
    if (wid == 0) wid = 30;

    if (row < 0) row = static_cast<int16_t>(rows + row - 1);
    // A negative column places the window from the right edge. With 80 columns and wid 30, -2
    // gives 80 - 2 - 30 + 2 = 50, which is 49 counted from 0, the last column the clamp below
    // allows.
    if (col < 0) col = static_cast<int16_t>(cols + col - wid + 2);
    // A default place that would push the window past the edge falls back to the corner; a place
    // asked for by the caller is left to the clamps.
    if (def_row + len > rows) def_row = 1;
    if (def_col + wid > cols) def_col = 2;
    if (row == 0) row = def_row;
    if (col == 0) col = def_col;
    // Up to here positions count from 1 and 0 means "not given"; from here on they count from 0,
    // as in the record.
    row--;
    col--;

    // Each clamp applies its low bound first, so the high bound wins; a text area keeps one row
    // even when a menu bar would take every row of the screen.
    len = static_cast<int16_t>(util_clamp(static_cast<int16_t>(len + menu_rows), 1,
                                          static_cast<int16_t>(rows - 2)) - menu_rows);
    if (len < 1) len = 1;
    wid = util_clamp(wid, util_clamp(static_cast<int16_t>(title_len + 4), 0, cols),
                     static_cast<int16_t>(cols - 2));
    if (wid < 1) wid = 1;
    // One row stays free above and below, and one column at each side. With 25 rows and a total
    // height of 23 the only row possible is 1. The size must be final before this point, since
    // both upper bounds depend on it.
    row = util_clamp(row, 1, static_cast<int16_t>(rows - (len + menu_rows) - 1));
    col = util_clamp(col, 1, static_cast<int16_t>(cols - wid - 1));

    // Both factors are widened first, so the product is not formed in a narrower type. The two
    // buffers hold one byte per cell, row after row, at row * wid + col.
    const uint32_t cells = static_cast<uint32_t>(len) * static_cast<uint32_t>(wid);
    w->chars = static_cast<uint8_t*>(mem_far_alloc(cells, "Wnd Char Buf", nullptr));
    w->attrs = static_cast<uint8_t*>(mem_far_alloc(cells, "Wnd Att  Buf", nullptr));
    if (w->chars) std::memset(w->chars, ' ', cells);
    if (w->attrs) std::memset(w->attrs, disp_slot_attribute(w->type_index, 0), cells);
    w->row = row;
    w->col = col;
    w->len = len;
    w->wid = wid;
    w->menu_rows = menu_rows;
    // The globals still describe the window from before the size was known, so they are loaded
    // before the display calls that follow. The background is saved before the window is opened
    // over it.
    win_load_current();
    disp_save_background();
    disp_open_window();
    w->currow = w->curcol = 0;

    if (state_has(startup_complete)) {
        quax* own = win_current_structure();
        if (own && !q_is_null(own)) {
            // The final place is written back, counted from 1, so the structure shows what the
            // window really got: row 3 in the record is stored as 4.
            class_put_int(static_cast<int16_t>(row + 1), "row", own);
            class_put_int(static_cast<int16_t>(col + 1), "col", own);
            class_put_int(len, "len", own);
            class_put_int(wid, "wid", own);
            class_put_int(1, "currow", own);
            class_put_int(1, "curcol", own);
            class_put_int(0, "rowoff", own);
            class_put_int(0, "coloff", own);
            class_put_int(magic, "magic", own);
            class_put_string("0", "attr", own);
            class_put_string(w->type_name, "type", own);
            class_put_string(w->title ? w->title : "", "title", own);
            quax* t = text_entry(w);
            class_put_value(t && !q_is_null(t) ? t : nullptr, "text", own);
        }
    }
    err_report();
    if (!win_run_hook("before")) {
        // A "before" hook that gives null refuses the window, and it is closed again through the
        // normal path.
        win_delete();
        return;
    }
    win_load_current();
    if (cur_window != w) return; // the hook closed it
    quax* t = text_entry(w);
    if (t && !q_is_null(t)) win_paint_text();
    fld_refresh_all();
    // The flag is set last and only if painting has not closed or covered the window; the pointer
    // is compared before the record is touched.
    if (cur_window == w) w->flags |= WIN_SHOWN;
}

bool win_create(const char* title, int16_t row, int16_t col, int16_t lines, int16_t width,
                char justification) {
    const char just[2] = {justification, 0};
    win_create(row, col, lines, width, 0, nullptr, title, "text", just, nullptr);
    return win_has_current();
}

// --- Closing a window ----------------------------------------------------------------------------

bool win_delete() {
    win_select();
    window_record* w = cur_window;
    job_slot* slot = job_slot_current;
    if (!w || !slot) return false;
    // The input line is stored before the hook runs, so that the hook finds it up to date.
    inp_store_line();
    // A hook that closes its own window again does not run a second time.
    if (w != closing_window) {
        // Hooks can nest when one window's hook closes another, so the outer window is remembered
        // and put back.
        window_record* outer = closing_window;
        closing_window = w;
        win_run_hook("after");
        closing_window = outer;
        win_load_current();
        // If the hook closed the window, the record is already freed, so only the pointer may be
        // compared.
        if (cur_window != w) return true; // closed by its own hook
    }
    w->flags &= ~WIN_SHOWN;
    disp_restore_background();

    // The window below is swapped in first, so the link copied to the top holds a usable pointer.
    // The record itself is freed only at the end, as its number, flags and lists are still needed.
    win_swap_in(&w->older);
    slot->top = w->older;
    win_load_current();
    if (slot->window_counter) slot->window_counter--;
    disp_close_window(w);

    if (quax* a = array_entry(slot->window_structures, w->number)) {
        // Only values with storage of their own are deleted; the entry is cleared in either case,
        // because the number will be used again.
        if (a->kind & (QK_INDIRECT | QK_STORED)) store_delete_value(a);
        *a = quax{};
    }
    if (quax* t = array_entry(slot->window_texts, w->number)) {
        if (w->flags & WIN_OWNS_TEXT) store_delete_value(t);
        *t = quax{};
    }
    menu_release(w->menu_bar);
    w->menu_bar = nullptr;
    if (w->popup) menu_release(w->popup);
    w->popup = nullptr;
    fld_free_list(w->fields);
    w->fields = nullptr;
    win_free_record(w);

    // When job 1 loses its last window, job 0 is selected for a moment so that win_select can
    // bring its screen back, and then job 1 continues. A swapped-out top still counts as a window.
    if (job_current == 1 && !slot->top.window && !slot->top.address.block) {
        job_select(0);
        win_select();
        job_select(1);
    }
    return true;
}

quax* win_builtin_del() { return win_delete() ? val_true() : nullptr; }

quax* win_builtin_ptr() { return win_ptr(); }

void win_close_level(int16_t depth) {
    win_load_current();
    inp_resume();
    while (job_slot_current) {
        // The top is swapped in before its level is read. Windows are closed from the top down
        // until one lies below the depth: with depth 3 and levels 1, 3, 4 from the bottom, the 4
        // and the 3 go.
        window_record* w = win_swap_in(&job_slot_current->top);
        if (!w || static_cast<uint16_t>(w->level) < static_cast<uint16_t>(depth)) break;
        if (!win_delete()) break;
    }
    win_load_current();
}

// --- Win:Add -------------------------------------------------------------------------------------

quax* win_builtin_add() {
    quax v[7] = {};
    quax* f = run_frame_head();
    for (quax& slot : v) {
        line_record* r = f ? line_of(f) : nullptr;
        // Operands are taken only while they belong to this call, above both the frame's first
        // operand and the operand base. Slots without one stay empty.
        if (r && r->count > r->first_operand && run_operand_base >= 0 && r->count > run_operand_base)
            quaxcpy(&slot, run_pop_operand());
    }
    quax text = v[6];
    for (int i = 0; i < 6; i++)
        if (is_text_line(&v[i])) {
            text = v[i];
            v[i] = quax{};
        }
    // A block still pending is used only when no text was given, and it is cleared so that a later
    // call cannot take it again.
    if (q_is_null(&text) && !q_is_null(&run_pending_block)) {
        text = run_pending_block;
        run_pending_block = quax{};
    }
    quax* def = qmemptr(&v[0]);
    quax* structure = def && q_is_record(def) && !is_text_line(def) ? def : nullptr;
    std::string title;
    if (!structure && !q_is_null(&v[0]))
        if (const char* t = qtos(&v[0])) title = t;
    win_create(qtoi(&v[1]), qtoi(&v[2]), qtoi(&v[3]), qtoi(&v[4]), qtoi(&v[5]), structure,
               structure ? nullptr : title.c_str(), nullptr, nullptr,
               q_is_null(&text) ? nullptr : &text);
    // The fields run before the result is read, so return_value can hold what was set while the
    // window was in use.
    fld_run();
    if (!state_has(exit_requested)) quax_return_tf = 0;
    quax* result = job_slot_current ? &job_slot_current->return_value : nullptr;
    return q_is_null(result) ? nullptr : result;
}

// --- The position members ------------------------------------------------------------------------

void win_get_member(word_entry* entry) {
    window_record* w = cur_window;
    const char* name = entry ? qtos(&entry->name) : nullptr;
    if (!w || !name) return;
    std::string n = name;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A menu bar does not scroll the window, so only a menu that is no bar supplies offsets and
    // the current line.
    menu_record* menu = w->menu_bar && !w->menu_bar->is_bar ? w->menu_bar : nullptr;
    quax* out = &entry->value;
    if (n == "currow") val_set_int(w->currow + 1, out);
    else if (n == "curcol") val_set_int(w->curcol + 1, out);
    else if (n == "rowoff" || n == "coloff") {
        const bool r = n == "rowoff";
        int16_t v = r ? w->rowoff : w->coloff;
        // An input has its own view and comes before the menu; the window's offsets serve only
        // when neither is there.
        if (w->input) v = r ? w->input->view_row : w->input->view_col;
        else if (menu) v = r ? menu->top : menu->left;
        val_set_int(v, out);
    } else if (n == "curline") {
        inp_store_line();
        w = cur_window;
        if (!w) return;
        if (w->input) quaxcpy(out, &w->input->line_value);
        else if (menu) quaxcpy(out, arr_get_element(val_get_int(&menu->element), &menu->source));
        else *out = quax{};
    } else if (n == "attr") val_set_int(w->colour_slot + 1, out);
    else if (n == "flrco") {
        const char t[2] = {w->flrco, 0};
        quaxcpy(out, stoq(t));
    } else if (n == "magic") val_set_int(w->magic, out);
}

void win_set_member(word_entry* entry, quax* value) {
    // The guard breaks a loop: the built-ins called below write the member back through
    // win_put_own_member, which would otherwise lead here again.
    if (!cur_window || member_guard || !entry) return;
    const char* name = qtos(&entry->name);
    if (!name) return;
    own_write guard;
    if (util_find_text_nocase(name, "magic")) win_builtin_magic(value);
    else if (util_find_text_nocase(name, "flrco")) win_builtin_flrco(value);
    else if (util_find_text_nocase(name, "attr")) win_builtin_attr(value);
}

// The window's own members written by the window code (the guard keeps the write from being
// applied to the window again).
void win_put_own_member(const char* name, quax* value) {
    own_write guard;
    class_put_window_element(name, value);
}

void win_paint_text() {
    window_record* w = cur_window;
    if (!w) return;
    quax* t = text_entry(w);
    const bool input_active = w->input && !(w->flags & WIN_INPUT_RELEASED);
    // With magic on, the text is printed even while an input is active; without it, an active
    // input shows its own content instead.
    if (t && !q_is_null(t) && (w->magic || !input_active)) {
        w->currow = w->curcol = 0;
        win_print_text(w->len, w->indent, t);
    } else if (input_active && !w->magic) {
        inp_show_all();
    }
    // Text that fills the window leaves the cursor below the last row, so it goes back to the top.
    // The first test guards against a window that was closed while printing.
    if (cur_window == w && w->currow >= w->len) w->currow = w->curcol = 0;
}

// --- Writing windows out -------------------------------------------------------------------------

bool win_swap_out_all(bool one_step) {
    const int16_t was = job_current;
    bool wrote = false;
    for (int j = 0; j < 2; j++) {
        if (!job_exists(j)) continue;
        if (job_current != j) job_select(j);
        win_load_current();
        job_slot* s = job_slot_current;
        wrote = win_swap_block_out(&win_startup_screen.block);
        if (one_step && wrote) break;
        if (!one_step) wrote = win_swap_block_out(&s->screen.block);
        bool stored = false;
        // The smaller of count and capacity keeps the index inside the array, and the walk runs
        // from the newest window down.
        for (int n = std::min<int>(s->window_counter, s->array_capacity) - 1; n >= 0; n--) {
            quax* a = s->window_structures + n;
            if (a->kind & QK_INDIRECT) {
                store_save_at_level(1, a);
                stored = wrote = true;
                if (one_step) break;
            }
        }
        // The break above leaves only the inner loop, so stored carries the stop on to the loop
        // over the jobs.
        if (one_step && stored) break;
        wrote = win_swap_out_chain(one_step, &s->top) || wrote;
        if (one_step && wrote) break;
        if (s->last_key.kind & QK_INDIRECT) {
            quax copy{};
            // The value is fetched into a copy first, so that source and target are not the same
            // quax during the fetch.
            store_fetch_at_level(1, &copy, &s->last_key);
            quaxcpy(&s->last_key, &copy);
            wrote = true;
            if (one_step) break;
        }
    }
    // The loop switches jobs, so the caller's job and its current window have to be put back on
    // every way out.
    if (job_current != was) job_select(was);
    win_load_current();
    return wrote;
}

// --- The message window of source files ----------------------------------------------------------

// The title names a file: a "{" in a path is no expression to run.
void win_open_message(const char* text) {
    win_title_as_given = true;
    // Row and column 0 leave the place to win_create. The flag is read there when the title is
    // set, so it must be up before the call and down again afterwards.
    win_create(0, 0, 10, 40, 0, nullptr, text, nullptr, nullptr, nullptr);
    win_title_as_given = false;
}

// Names from a source file are shown as they stand: a "{" in a header is no expression to run.
void win_write_line(const char* text) {
    win_select();
    // An empty name prints nothing but still moves to a new line.
    if (cur_window && text && *text) win_put_text(text);
    if (cur_window) win_new_line(false);
}

void win_close_message() { win_delete(); }
