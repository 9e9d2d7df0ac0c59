// The menu runtime: Actions, key names and mouse keys on the current menu, the loop of a menu box,
// pop-up boxes, moving the selection, drawing menus in cells, and the pick list behind Arr:Pick.
//
// Every routine that runs language text (an Action, a show command, a generator's expression)
// finds its menu again through menu_current afterwards: the text may have opened or closed windows,
// and in quaxwin it may run nested inside the window procedure.
#include <algorithm>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/array.h"
#include "lang/event.h"
#include "lang/frame.h"
#include "window/display.h"
#include "window/field.h"
#include "window/keyboard.h"
#include "window/menu.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

// Both kinds refill one shared item, so an item pointer got from such a menu describes its element
// only until the next fetch.
bool is_list(const menu_record* m) { return m->from_array || m->from_generator; }

// Raises the flag that loop_may_run tests, which ends the running box loop. menu_box and
// menu_pick_array lower it again afterwards unless an exit was requested, so the stop does not
// spread to the menu underneath.
void stop() { quax_return_tf = 1; }

// The conditions for reading another key: no stop or quit, startup finished and no exit requested.
// menu_run_box asks before each round, so a flag set while a key was handled takes effect before
// the next read.
bool loop_may_run() {
    return !quax_return_tf && !quit_flag && state_has(startup_complete) &&
           !state_has(exit_requested);
}

// Zero rows stand for the window's length; with no window the answer is 1, so that scrolling and
// paging still have a line to count with.
int16_t shown_rows(const menu_record* m) {
    if (m->rows > 0) return m->rows;
    return cur_window ? cur_window->len : 1;
}

// A one-character key name ("a_key") or an Alt one ("alt_a_key"): its character, else 0.
char letter_of(const std::string& name, bool alt) {
    // The lengths do the sorting: "alt_a_key" has 4 + 1 + 4 = 9 characters with the letter at
    // index 4, and "a_key" has 5. Longer names such as "f1_key" or "esc_key" fail the length test
    // and give 0.
    if (alt) return name.size() == 9 && name.starts_with("alt_") && name.ends_with("_key") ? name[4] : 0;
    return name.size() == 5 && name.ends_with("_key") ? name[0] : 0;
}

// Does nothing when there is no current job slot.
void set_last_key(quax* key) {
    if (job_slot* s = job_slot_current) quaxcpy(&s->last_key, key);
}

// The part of a label written in a colour slot, cut to what is left of the width.
void put_part(window_record* w, const std::string& text, uint8_t slot, int16_t* left) {
    // left is shared by the successive parts of a line: with 5 cells left, an 8-character text is
    // cut to 5, left becomes 0 and the parts after it write nothing.
    if (*left <= 0 || text.empty()) return;
    const std::string part = text.substr(0, static_cast<size_t>(*left));
    w->colour_slot = slot;
    win_put_cells(part.c_str());
    *left = static_cast<int16_t>(*left - part.size());
}

// A bar item in cells, on the bar row of the window (quaxdos).
void draw_bar_item(menu_item* item, menu_record* m, bool highlight) {
    // Writes at screen positions, adding the window's, the menu's and the item's offsets, and
    // moves col on by what each write returns, so label, hot letter and rest join up. The
    // WIN_MENU_LIT flag follows the last bar item drawn; the Esc, Tab and mouse handling below
    // read it to learn whether the bar is active.
    window_record* w = cur_window;
    if (!w || !item) return;
    const int16_t row = static_cast<int16_t>(w->row + m->row + item->row);
    int16_t col = static_cast<int16_t>(w->col + m->col + item->col);
    const uint8_t text_slot = highlight ? 4 : 0, hot_slot = highlight ? 3 : 1;
    // The mouse pointer is taken off the item's cells during the writes; the returned state goes
    // back to mse_show so that the pointer reappears only as that state says.
    const bool hidden = mse_hide(row, col, 1, item->display_width);
    const std::string label = val_text_string(&item->label), rest = val_text_string(&item->rest);
    col = static_cast<int16_t>(col + disp_write_string(row, col, disp_slot_attribute(w->type_index, text_slot), label.c_str()));
    if (item->hot) {
        const char hot[2] = {static_cast<char>(item->hot & 0xFF), 0};
        col = static_cast<int16_t>(col + disp_write_string(row, col, disp_slot_attribute(w->type_index, hot_slot), hot));
    }
    disp_write_string(row, col, disp_slot_attribute(w->type_index, text_slot), rest.c_str());
    mse_show(hidden);
    if (highlight) w->flags |= WIN_MENU_LIT;
    else w->flags &= ~WIN_MENU_LIT;
}

// Item rows count from 1 and top is the number of lines scrolled away: with top 3 and 5 rows
// shown, rows 4 to 8 are in view.
bool in_view(const menu_record* m, const menu_item* item) {
    const int line = item->row - m->top;
    return line >= 1 && line <= shown_rows(m);
}

// Fills the menu's width with the box line character, or with '-' when the box set has none. The
// window's colour slot is put back afterwards, and a negative width is raised to 0 before it
// becomes a string length.
void draw_separator(menu_item* item, menu_record* m) {
    window_record* w = cur_window;
    if (!w) return;
    const char* box = disp_box_chars();
    const char c = box && box[9] ? box[9] : '-';
    const uint8_t saved = w->colour_slot;
    win_move_to(static_cast<int16_t>(m->row + item->row - m->top), static_cast<int16_t>(m->col + 1));
    w->colour_slot = 2;
    win_put_cells(std::string(static_cast<size_t>(std::max<int16_t>(m->width, 0)), c).c_str());
    w->colour_slot = saved;
}

// Every top window of the type "menubox" closed, the newest first.
void close_menu_boxes() {
    // A refused win_delete must end the loop, or the same window would be tried forever.
    while (win_has_current() && util_compare_text_nocase(cur_window->type_name, "menubox") == 0)
        if (!win_delete()) break;
}

// Results handed back from a local copy: a few slots, so that a result outlives the routine that
// made it while its caller copies it in turn.
// An Action's own copy: the menu that holds the item may be freed before or while it runs.
struct action_copy {
    // A record reference is copied as it stands, anything else as a text of its own, which the
    // destructor frees. Copying the struct is barred because two owners would free the same text.
    quax v{};
    explicit action_copy(quax* from) {
        if (q_is_null(from)) return;
        if (q_is_record(from)) quaxcpy(&v, from);
        else menu_set_text(&v, val_text_string(from).c_str());
    }
    ~action_copy() { menu_clear_value(&v); }
    action_copy(const action_copy&) = delete;
    action_copy& operator=(const action_copy&) = delete;
};

// Results handed back from local copies (see val_result_ring).
val_result_ring results;
// The returned pointer is good for a short time only: later results reuse the slots, so callers
// copy it into a local quax before they run anything else.
quax* keep(quax* v) { return results.keep(v); }

} // namespace

// --- Actions -------------------------------------------------------------------------------------

quax* menu_run_action(quax* value) {
    // Runs an Action and reports whether the caller's window survived it. A null or empty Action
    // gives null. If the current window's level differs afterwards, or a window came or went, the
    // Esc name is returned in place of the result: an Action started at level 3 that leaves level
    // 2 current answers Esc.
    if (q_is_null(value) || (!q_is_record(value) && val_text_string(value).empty())) return nullptr;
    const bool had = cur_window != nullptr;
    const int16_t level = had ? cur_window->level : 0;
    action_copy text(value);
    quax* r = run_eval_text(&text.v, nullptr);
    quax result{};
    // Copied before the window calls below, so that the result no longer depends on the storage
    // run_eval_text handed back.
    quaxcpy(&result, r);
    win_select();
    win_load_current();
    const bool changed = had ? !cur_window || cur_window->level != level : cur_window != nullptr;
    if (changed || !state_has(startup_complete)) return val_word(std_esc_key);
    return keep(&result);
}

// --- Keys ----------------------------------------------------------------------------------------

namespace {

quax* bar_key(const std::string& name, quax* key, menu_record* m, menu_item* item);

// The sub-menu of the bar's current item opened, and what the box ended with: an arrow moves to
// the next bar item and opens its sub-menu in turn, an Alt letter is handled on the bar.
quax* open_bar_item(menu_record* m, menu_item* item) {
    // Loops instead of recursing, so walking along the bar with the arrows does not deepen the
    // stack. A sideways key ends the pop-up box (see box_key) and comes back here as the box's
    // result. Null means that the key is used up.
    for (;;) {
        window_record* w = cur_window;
        if (!w || !item || !item->submenu) return nullptr;
        const int16_t row = static_cast<int16_t>(w->row + m->row + item->row + 3);
        const int16_t col = static_cast<int16_t>(w->col + m->col + item->col + 1);
        quax* r = menu_box(row, col, item->submenu);
        quax ended{};
        quaxcpy(&ended, r);
        // The box may have run an Action that replaced the window or its menu, so the old m and
        // item are not touched again until the bar has been found anew.
        if (!(m = menu_current()) || !m->is_bar) return nullptr;
        const std::string name = kbd_lower_name(&ended);
        menu_draw_current(false, &m);
        if (name == "right_arrow_key" || name == "left_arrow_key") {
            menu_move(name[0] == 'r' ? '+' : '-', &m);
            if (!(m = menu_current())) return nullptr;
            item = menu_get_item(m->current, &m);
            menu_draw_current(true, &m);
            // A bar item without a sub-menu ends the walk: it stays highlighted and its Action is
            // not run.
            if (!item || !item->submenu) return nullptr;
            continue;
        }
        // An Alt letter that matched nothing in the pop-up closed it and arrives here; with the
        // bar current again, menu_handle_key looks for it among the bar's hot letters.
        if (letter_of(name, true)) return menu_handle_key(&ended);
        return nullptr;
    }
}

// Handles a key for the bar. Null means used; returning key itself means not used, so the caller
// can offer it elsewhere.
quax* bar_key(const std::string& name, quax* key, menu_record* m, menu_item* item) {
    window_record* w = cur_window;
    if (name == "down_arrow_key" || name == "ctrl_x_key" || name == "left_mouse_dclick" ||
        name == "enter_key") {
        if (item && item->submenu) return open_bar_item(m, item);
        // Without a sub-menu, only Enter and a double click run the Action; Down and Ctrl-X are
        // swallowed.
        if (!item || (name != "enter_key" && name != "left_mouse_dclick")) return nullptr;
        const int16_t level = w ? w->level : 0;
        quax noted{};
        // The key is noted before the Action runs and stored as the job's last key afterwards,
        // since keys read by the Action itself could have taken its place.
        quaxcpy(&noted, key);
        action_copy action(&item->action);
        quax* r = menu_run_action(&action.v);
        quax result{};
        quaxcpy(&result, r);
        set_last_key(&noted);
        // Another level means that the window this bar belonged to is no longer current, so its
        // menu must not be redrawn.
        if (!win_has_current() || cur_window->level != level) return nullptr;
        if ((m = menu_current())) menu_draw_current(false, &m);
        return keep(&result);
    }
    if (name == "right_arrow_key") {
        menu_move('+', &m);
        return nullptr;
    }
    if (name == "left_arrow_key") {
        menu_move('-', &m);
        return nullptr;
    }
    // Esc is used up only while the bar is lit; on an unlit bar it falls through and is handed
    // back as unused.
    if (name == "esc_key" && w && (w->flags & WIN_MENU_LIT)) {
        menu_draw_current(false, &m);
        return nullptr;
    }
    return key;
}

// Handles a key for a menu drawn as a box. As in bar_key, null means used, but some keys that did
// move the selection or close the box are handed back on purpose, for the caller to see.
quax* box_key(const std::string& name, quax* key, menu_record* m, menu_item* item) {
    window_record* w = cur_window;
    if (name == "page_down_key" || name == "ctrl_c_key") {
        menu_draw_current(false, &m);
        // A page is one line less than the rows shown, so one line carries over: with 10 rows the
        // selection goes from item 0 to item 9. Unlike Home and End, the page keys are returned
        // and not swallowed.
        menu_goto(static_cast<int16_t>(m->current + shown_rows(m) - 1), &m);
        return key;
    }
    if (name == "page_up_key" || name == "ctrl_r_key") {
        menu_draw_current(false, &m);
        menu_goto(static_cast<int16_t>(m->current - shown_rows(m) + 1), &m);
        return key;
    }
    if (name == "ctrl_page_up_key" || name == "home_key") {
        menu_draw_current(false, &m);
        menu_goto(0, &m);
        return nullptr;
    }
    if (name == "ctrl_page_down_key" || name == "end_key") {
        menu_draw_current(false, &m);
        menu_goto(static_cast<int16_t>(m->count - 1), &m);
        return nullptr;
    }
    if (name == "down_arrow_key" || name == "ctrl_x_key") {
        menu_move('+', &m);
        return nullptr;
    }
    if (name == "up_arrow_key" || name == "ctrl_e_key") {
        menu_move('-', &m);
        return nullptr;
    }
    if (name == "right_arrow_key" || name == "left_arrow_key" || name == "tab_key" ||
        name == "space_bar") {
        // In a box that is no pop-up these keys are swallowed. In a pop-up they end the loop and
        // are returned, which lets open_bar_item move on to the neighbouring bar item.
        if (!m->is_popup) return nullptr;
        stop();
        return key;
    }
    if (name == "enter_key" || name == "left_mouse_dclick") {
        if (!item || !w) return nullptr;
        // The sub-menu opens a little below and to the right of its item. Once it has closed, this
        // box answers with Esc, the name that ends menu_run_box, so the parent does not stay open
        // behind it.
        if (item->submenu) {
            menu_box(static_cast<int16_t>(w->row + m->row + item->row + 2),
                     static_cast<int16_t>(w->col + m->col + item->col + 4), item->submenu);
            return val_word(std_esc_key);
        }
        const int16_t level = w->level;
        quax noted{};
        quaxcpy(&noted, key);
        quax* r;
        // The menu's own Action takes precedence and runs with the box still open; the last key is
        // then noted as true instead of the key name.
        if (!q_is_null(&m->action)) {
            action_copy action(&m->action);
            r = menu_run_action(&action.v);
            quaxcpy(&noted, val_true());
        } else {
            action_copy action(&item->action);
            // A plain menu's boxes are closed before the Action runs, which is why the Action was
            // copied first. Lists stay open.
            if (!is_list(m)) close_menu_boxes();
            r = menu_run_action(&action.v);
        }
        quax result{};
        // r is still valid although the Action copies above are gone: it points at a kept result
        // or a word, not into the copy.
        quaxcpy(&result, r);
        set_last_key(&noted);
        // The level was taken before the boxes were closed, so after closing a pop-up this test
        // normally ends the handling with null.
        if (!win_has_current() || cur_window->level != level) return nullptr;
        // A null result closes the box; any other result is handed back and leaves the stop flag
        // alone.
        if (q_is_null(&result)) stop();
        return keep(&result);
    }
    return key;
}

} // namespace

// Turns letters into choices before the bar or box handler sees the key. A hot letter selects its
// item and goes on as "enter_key": "alt_f_key" on a bar with the hot letter F opens that item. A
// plain letter that matches only a first letter just moves the selection. Null means the key was
// used.
quax* menu_handle_key(quax* key) {
    menu_record* m = menu_current();
    if (!m) return key;
    if (q_is_null(key)) return nullptr;
    std::string name = kbd_lower_name(key);
    quax named{};
    quaxcpy(&named, key);
    if (const char c = letter_of(name, true)) {
        if (menu_select_letter(static_cast<uint8_t>(c), menu_letter::hot)) {
            name = "enter_key";
        } else if (m->is_popup) {
            stop();
            return key;
        }
    } else if (const char c1 = letter_of(name, false)) {
        if (menu_select_letter(static_cast<uint8_t>(c1), menu_letter::hot)) name = "enter_key";
        else if (menu_select_letter(static_cast<uint8_t>(c1), menu_letter::first)) return nullptr;
    }
    // Selecting a letter may have fetched items and run language text, so the menu is looked up
    // again.
    if (!(m = menu_current())) return key;
    window_record* w = cur_window;
    // The search finds "tab_key" anywhere in a name, so a Tab with a prefix counts too.
    const bool tab_like = name == "f10_key" || name.find("tab_key") != std::string::npos;
    if (tab_like && (m->is_popup || (!m->is_bar && w && (w->flags & WIN_MENU_LIT)))) {
        stop();
        return key;
    }
    // Only a letter turned into Enter gets here; a real Enter keeps the caller's value.
    if (name == "enter_key" && kbd_lower_name(key) != name) quaxcpy(&named, stoq("enter_key"));
    // An empty menu gives a null item, which both handlers accept.
    menu_item* item = m->count > 0 ? menu_get_item(m->current, &m) : nullptr;
    if (!m) return key;
    // The handlers may return this very pointer, so it must not point at the local named.
    quax* held = keep(&named);
    return m->is_bar ? bar_key(name, held, m, item) : box_key(name, held, m, item);
}

quax* menu_route_to_fields(quax* key) {
    // A null key has been used already, and a set stop flag means that a box is closing; in both
    // cases the fields are not offered the key.
    if (!q_is_null(key) && win_has_current() && cur_window->fields && !quax_return_tf)
        return fld_handle_key(key);
    return key;
}

// --- The loop of a menu box ----------------------------------------------------------------------

quax* menu_run_box(int16_t start, bool select) {
    // Draws the box and reads keys until Esc, a stop or a change of window level, then returns the
    // last key read. It refuses a bar. A size of zero is filled in from the window here, so the
    // window must exist first.
    menu_record* m = menu_current();
    window_record* w = cur_window;
    if (!m || !w || m->is_bar) return nullptr;
    if (m->rows == 0) m->rows = w->len;
    if (m->width == 0) m->width = w->wid;
    if (select) {
        // The inner max keeps an empty menu at item 0 instead of giving the clamp an upper bound
        // of -1.
        m->current = std::clamp<int16_t>(start, 0, static_cast<int16_t>(std::max(m->count - 1, 0)));
        menu_draw();
        if (!(m = menu_current())) return nullptr;
    }
    menu_scroll_to_current(&m);
    const int16_t level = w->level;
    quax last{};
    while (loop_may_run()) {
        if (!(m = menu_current())) break;
        menu_draw_current(true, &m);
        // The read itself includes the menus' mouse handling and key routing, so the loop only
        // highlights the current item and decides when to end. A null key normally means that a
        // menu or field used it.
        quax* key = kbd_read_key_at_cursor("o");
        quaxcpy(&last, key);
        if (kbd_lower_name(&last) == "esc_key") break;
        // Handling the key may have closed this box or left another window on top; the menu found
        // next would then not be this one.
        if (!win_has_current() || cur_window->level != level) break;
        if (!key && !state_has(startup_complete)) break;
    }
    return keep(&last);
}

quax* menu_run_current() { return menu_run(0, true); }

// Shows a sub-menu in its own frame and window and returns the key that ended it. It works on a
// copy, so the position, scroll and size set here leave the item's own sub-menu as it was.
quax* menu_box(int16_t row, int16_t col, menu_record* menu) {
    menu_record* copy = menu_dup(menu);
    if (!copy) return nullptr;
    copy->top = 0;
    copy->rows = 0;
    run_push_frame();
    const int16_t depth = run_depth;
    win_create(row, col, copy->count, copy->width, 0, nullptr, nullptr, "menubox", nullptr, nullptr);
    quax result{};
    // The new window must sit at the depth just pushed and hold no menu yet. If creation failed,
    // the current window is still the opener, whose menu would be overwritten; the copy is then
    // freed here instead of being handed over.
    if (win_has_current() && cur_window->level == depth && !cur_window->menu_bar) {
        copy->is_popup = 1;
        copy->row = copy->col = 0;
        cur_window->menu_bar = copy;
        event_builtin_add(nullptr, nullptr, nullptr);
        quaxcpy(&result, menu_run(0, true));
    } else {
        menu_free(copy);
    }
    run_pop_frame();
    // Also wipes the last key that box_key stored while the box ran.
    if (job_slot* s = job_slot_current) s->last_key = quax{};
    // The stop flag ended this box only: the menu that opened it goes on.
    if (!state_has(exit_requested)) quax_return_tf = 0;
    win_load_current();
    return keep(&result);
}

// --- Selecting -----------------------------------------------------------------------------------

bool menu_select_letter(uint8_t c, menu_letter mode) {
    // Searches from the item after the current one and then once more from the top, so repeating a
    // letter steps through its matches. With 5 items and item 2 current, the first pass tries 3
    // and 4, the second 0 to 4.
    menu_record* m = menu_current();
    if (!m) return false;
    // Setting bit 0x20 folds case: 'F' (0x46) becomes 'f' (0x66), while the digit '1' (0x31) has
    // the bit already and stays the same.
    c = static_cast<uint8_t>(c | 0x20);
    const bool gen = m->from_generator;
    if (gen && mode == menu_letter::hot) return false;
    if (gen) menu_draw_current(false, &m);
    int16_t start = m->current >= m->count - 1 ? 0 : static_cast<int16_t>(m->current + 1);
    // A generator that must begin again has its start value, position and scroll cleared and is
    // drawn from the first element.
    if (gen && start == 0) {
        qcpy(&m->source, nullptr);
        m->current = m->position = m->top = 0;
        menu_draw();
        if (!(m = menu_current())) return false;
    }
    bool waiting = false;
    // The memory check runs with flushing barred: a flush would write the window out and leave
    // this scan's menu and item behind.
    const bool barred = state_has(flush_barred);
    state_set(flush_barred);
    bool found = false;
    for (int pass = 0; pass < 2 && !found && m; pass++) {
        for (int16_t i = start; m && i < m->count; i++) {
            if (qfarheapcheck(0)) break;
            // Elements of a generator are produced one by one, so a long scan is given up as soon
            // as another key is waiting.
            if (gen && i > 1 && cur_window && (cur_window->flags & WIN_SHOWN) && kbd_poll()) {
                waiting = true;
                break;
            }
            menu_item* item = menu_get_item(i, &m);
            if (!item || !m) break;
            const std::string rest = val_text_string(&item->rest);
            bool match;
            // An item without a hot letter has its whole label in rest, so rest[0] is its first
            // letter. Items with a hot letter are left to the hot mode.
            if (mode == menu_letter::hot) match = item->hot && ((item->hot | 0x20) & 0xFF) == c;
            else match = !item->hot && !rest.empty() && ((rest[0] | 0x20) & 0xFF) == c;
            if (match) {
                menu_draw_current(false, &m);
                menu_goto(i, &m);
                menu_draw_current(true, &m);
                if (m && is_list(m) && cur_window) cur_window->flags |= WIN_FIELDS_DIRTY;
                found = true;
                break;
            }
            if (gen) {
                // An empty element marks the end of a generator. Until then the selection follows
                // the scan, so the list scrolls along with it.
                if (rest.empty()) break;
                m->current = i;
                menu_scroll_to_current(&m);
            }
        }
        // A pass that began at item 0 has seen the whole menu, so a second one would repeat it.
        if (waiting || start == 0) break;
        start = 0;
    }
    if (!barred) state_clear(flush_barred);
    if (!found && gen && m) menu_draw_current(true, &m);
    return found;
}

// Moves the selection by one, '+' for down and anything else for up. A generator does not wrap:
// when the next element is missing or empty, the old position is restored and false returned.
// Other menus wrap round and skip entries with an empty rest, such as separators.
bool menu_move(char direction, menu_record** mp) {
    menu_record* m = *mp;
    if (!m || m->count <= 0) return false;
    menu_draw_current(false, mp);
    if (!(m = *mp)) return false;
    const int16_t step = direction == '+' ? 1 : -1;
    bool moved = true;
    if (m->from_generator) {
        const int16_t was = m->current;
        m->current = static_cast<int16_t>(m->current + step);
        menu_item* item = m->current >= 0 ? menu_get_item(m->current, mp) : nullptr;
        if (!(m = *mp)) return false;
        if (!item || val_text_string(&item->rest).empty()) {
            m->current = was;
            moved = false;
        }
    } else {
        for (int16_t steps = 0;;) {
            m->current = static_cast<int16_t>(m->current + step);
            if (m->current >= m->count) m->current = 0;
            if (m->current < 0) m->current = static_cast<int16_t>(m->count - 1);
            // After count steps the search is back at its starting item, so a lone selectable item
            // is found again. One step more, the fourth in a menu of 3, proves that there is none.
            if (++steps > m->count) {
                // Nothing in the menu can be selected.
                m->current = 0;
                stop();
                break;
            }
            menu_item* item = menu_get_item(m->current, mp);
            if (!(m = *mp)) return false;
            if (item && !val_text_string(&item->rest).empty()) break;
        }
    }
    if (!m->is_bar) menu_scroll_to_current(mp);
    menu_draw_current(true, mp);
    if ((m = *mp) && is_list(m) && cur_window) cur_window->flags |= WIN_FIELDS_DIRTY;
    return moved;
}

// Walks with menu_move, so skipping and scrolling apply on the way. When the target is a separator
// the walk passes it and the second loop steps back: going from 0 to a separator at 2 lands on 3,
// then ends on 1.
void menu_goto(int16_t n, menu_record** mp) {
    menu_record* m = *mp;
    if (!m) return;
    // A generator's target is left unclamped; a failed menu_move ends the walk there.
    if (!m->from_generator) n = std::clamp<int16_t>(n, 0, static_cast<int16_t>(std::max(m->count - 1, 0)));
    // Each direction stops when a move fails or wraps round.
    for (int guard = 0; (m = *mp) && m->current < n && guard <= m->count; guard++) {
        const int16_t was = m->current;
        // menu_move also returns true when it wraps, so a wrap is recognised by the position going
        // the wrong way.
        if (!menu_move('+', mp) || !*mp || (*mp)->current <= was) break;
    }
    for (int guard = 0; (m = *mp) && m->current > n && guard <= m->count; guard++) {
        const int16_t was = m->current;
        if (!menu_move('-', mp) || !*mp || (*mp)->current >= was) break;
        if (m->from_generator && n < 0) n++;
    }
}

// --- Scrolling and drawing -----------------------------------------------------------------------

void menu_scroll_to_current(menu_record** mp) {
    // Scrolls one line at a time and draws the item uncovered at the edge. With 5 rows, top 0 and
    // the item on row 7, top goes to 2 and items 5 and 6 are drawn at the bottom. Bars do not
    // scroll.
    menu_record* m = *mp;
    if (!m || m->is_bar || m->count <= 0) return;
    menu_item* item = menu_get_item(m->current, mp);
    if (!(m = *mp) || !item) return;
    // The row is copied out because in a list the fetches below refill the shared item that item
    // points to.
    const int16_t r = item->row, rows = shown_rows(m);
    for (int guard = 0; m->top + 1 > r && (m->top > 0 || m->from_generator) && guard < 32767; guard++) {
        win_scroll_region(-1, m->row, m->col, m->width, rows);
        m->top--;
        // A generator may be scrolled above its known top; it is then pinned to its first element.
        if (m->from_generator && m->top < 0) {
            m->top = 0;
            m->position = 1;
            m->current = 0;
            break;
        }
        if (menu_item* top = menu_get_item(m->top, mp)) menu_draw_item(top, m);
        if (!(m = *mp)) return;
    }
    for (int guard = 0; m->top + rows < r && guard < 32767; guard++) {
        win_scroll_region(1, m->row, m->col, m->width, rows);
        m->top++;
        if (menu_item* bottom = menu_get_item(static_cast<int16_t>(m->top + rows - 1), mp))
            menu_draw_item(bottom, m);
        if (!(m = *mp)) return;
    }
    win_repaint_line();
}

// Draws the lines in view, then scrolls to the current item and highlights it. Fetching an item
// can run language text and change or clear m, hence the null tests after each fetch.
void menu_draw() {
    if (quit_flag || state_has(exit_requested)) return;
    menu_record* m = menu_current();
    if (!m) return;
    if (m->from_generator) m->top = 0;
    menu_draw_current(false, &m);
    if (!m) return;
    const int16_t rows = m->is_bar ? m->count : shown_rows(m);
    int16_t lines = 0;
    for (int16_t i = m->top; m && lines < rows && i < m->count; i++, lines++) {
        // A waiting key breaks off a generator's drawing; the window is marked so that the redraw
        // can be made up for later.
        if (m->from_generator && cur_window && (cur_window->flags & WIN_SHOWN) && kbd_poll()) {
            cur_window->flags |= WIN_REDRAW_AT_KEY;
            return;
        }
        menu_item* item = menu_get_item(i, &m);
        if (!m) return;
        if (item) menu_draw_item(item, m);
    }
    if (!m) return;
    // A pick list shorter than its box gets blank lines below its last element, which clears what
    // stood there.
    if (m->from_array)
        for (; lines < rows; lines++)
            menu_draw_line(static_cast<int16_t>(m->row + lines + 1), static_cast<int16_t>(m->col + 1),
                           0, false, m->width, nullptr, 0, nullptr);
    if (!m->is_bar) menu_scroll_to_current(&m);
    if (m) menu_draw_current(true, &m);
}

void menu_draw_current(bool highlight, menu_record** mp) {
    menu_record* m = *mp;
    if (!m || m->count <= 0 || m->current < 0) return;
    menu_item* item = menu_get_item(m->current, mp);
    if (!(m = *mp) || !item) return;
    if (m->is_bar) {
        draw_bar_item(item, m, highlight);
        return;
    }
    // A current item scrolled out of the box is not drawn, since its line would fall outside the
    // menu's area.
    if (!in_view(m, item)) return;
    // The line runs from the item's column to the menu's right edge: width 20 and column 2 give 19
    // cells.
    menu_draw_line(static_cast<int16_t>(m->row + item->row - m->top),
                   static_cast<int16_t>(m->col + item->col - m->left), 0, highlight,
                   static_cast<int16_t>(m->width - item->col + 1), &item->rest, item->hot,
                   &item->label);
    win_repaint_line();
}

void menu_draw_item(menu_item* item, menu_record* m) {
    if (!item || !m) return;
    if (m->is_bar) {
        draw_bar_item(item, m, false);
        return;
    }
    if (!in_view(m, item)) return;
    // Lists are exempt, so an empty element shows as a blank line and not as a rule.
    if (!is_list(m) && menu_is_separator(item)) draw_separator(item, m);
    else
        menu_draw_line(static_cast<int16_t>(m->row + item->row - m->top),
                       static_cast<int16_t>(m->col + item->col - m->left), 0, false,
                       static_cast<int16_t>(m->width - item->col + 1), &item->rest, item->hot,
                       &item->label);
    win_repaint_line();
}

// Writes indent, label, hot letter and rest, then pads with blanks so that old text is covered and
// the highlight fills the line. "E", 'x' and "it" in 10 cells take 4 and leave 6 blanks. The
// window's colour slot is restored and the cursor returns to the start of the line.
void menu_draw_line(int16_t row, int16_t col, int16_t indent, bool highlight, int16_t width,
                    quax* rest, int16_t hot, quax* label) {
    window_record* w = cur_window;
    if (!w || width <= 0) return;
    const uint8_t saved = w->colour_slot;
    const uint8_t text_slot = highlight ? 4 : 0, hot_slot = highlight ? 3 : 1;
    // The line is never longer than the window: a full last row must not scroll it.
    width = std::min<int16_t>(width, static_cast<int16_t>(w->wid - col + 1));
    win_move_to(row, col);
    int16_t left = width;
    put_part(w, std::string(static_cast<size_t>(std::max<int16_t>(indent, 0)), ' '), text_slot, &left);
    // Labels are drawn as they stand: they were expanded once when the item was made.
    put_part(w, val_text_string(label), text_slot, &left);
    if (hot) put_part(w, std::string(1, static_cast<char>(hot & 0xFF)), hot_slot, &left);
    put_part(w, val_text_string(rest), text_slot, &left);
    put_part(w, std::string(static_cast<size_t>(std::max<int16_t>(left, 0)), ' '), text_slot, &left);
    if ((w = cur_window)) {
        w->colour_slot = saved;
        win_move_to(row, col);
    }
}

// --- The mouse -----------------------------------------------------------------------------------

quax* menu_mouse_key(quax* key) {
    // Turns a left mouse key into a move of the selection in a box. Null means the move used the
    // key; a key on the current line comes back unchanged, so a double click there can run the
    // item.
    const std::string name = kbd_lower_name(key);
    // Only the mouse's own keys are interpreted here; every other key goes on as it is.
    if (name.find("mouse") == std::string::npos) return key;
    mse_position();
    menu_record* m = menu_current();
    window_record* w = cur_window;
    const bool down = name.starts_with("left_mouse");
    if (!down) {
        // Other mouse keys matter only to a lit bar.
        if (m && m->is_bar && w && (w->flags & WIN_MENU_LIT)) return menu_handle_key(key);
        return key;
    }
    if (!w || (m && m->is_bar)) return key;
    if (!m) {
        kbd_pump_all();
        return key;
    }
    // r is one more than the line under the pointer, which is why pointer below subtracts 1 again.
    const int16_t r = static_cast<int16_t>(mouse_row - m->row + 1);
    const int16_t c = static_cast<int16_t>(mouse_col - m->col + 1);
    const int16_t rows = shown_rows(m);
    const bool outside = c < 0 || c > m->width + m->left || r > rows + m->top + 2 ||
                         r < (w->popup ? 1 : -1);
    if (outside) {
        // A press outside a pop-up box dismisses it; in other windows the key passes on.
        if (util_compare_text_nocase(w->type_name, "menubox") == 0) return val_word(std_esc_key);
        return key;
    }
    quax* out = key;
    if (m->count > 0) {
        menu_item* item = menu_get_item(m->current, &m);
        if (!m || !item) return key;
        const int16_t line = static_cast<int16_t>(item->row - m->top), pointer = static_cast<int16_t>(r - 1);
        // One call moves one step towards the pointer. The tests against the first and last item
        // keep menu_move from wrapping round.
        if (pointer > line && m->current + 1 < m->count) {
            menu_move('+', &m);
            out = nullptr;
        } else if (pointer < line && m->current > 0) {
            menu_move('-', &m);
            out = nullptr;
        } else if (pointer < line && item->row > r + 2) {
            out = val_word(std_esc_key);
        }
    }
    kbd_pump_all();
    return out;
}

// --- Pick lists ----------------------------------------------------------------------------------

quax* menu_pick_array(int16_t row, int16_t col, int16_t len, quax* array, quax* show,
                      const char* title, int16_t start) {
    // A sub-menu left waiting by the definition parser would otherwise be attached to an item of
    // this list.
    pending_submenu = nullptr;
    quax* a = q_is_null(array) ? nullptr : qmemptr(array);
    line_record* r = a && q_is_record(a) ? line_get(a) : nullptr;
    if (!r || (r->flags & LR_TEXT_LINE)) return val_word(std_esc_key);
    if (!(a->kind & QK_SUB)) {
        err_raise(606, "Not an Array in \"Arr:Add\" or \"Arr:Del\"");
        return val_word(std_esc_key);
    }
    quax source{};
    quaxcpy(&source, array);
    store_save_at_level(1, &source);
    const int32_t n32 = arr_length(&source);
    // An empty array opens no window and gives null, which a caller can tell from the Esc name
    // returned for an unsuitable value.
    if (n32 < 1) return nullptr;
    // Item numbers are 16-bit, so elements beyond 32767 are not offered.
    const int16_t n = static_cast<int16_t>(std::min<int32_t>(n32, INT16_MAX));

    auto* m = static_cast<menu_record*>(mem_far_alloc(sizeof(menu_record), "Menu Array", nullptr));
    if (!m) return nullptr;
    m->owned = 1;
    m->from_array = 1;
    quaxcpy(&m->source, &source);
    if (!q_is_null(show)) {
        const std::string s = val_text_string(show);
        menu_set_text(&m->show, s.c_str());
    }
    m->count = n;
    m->current = start;
    // A length outside 1 to n becomes n: 0 or 50 asked for with 12 elements gives 12 lines.
    if (len < 1 || len > n) len = n;
    for (int16_t i = 0; i < len; i++) {
        // The menu belongs to no window yet, and menu_get_item may set the pointer it is given to
        // the current menu. A throwaway pointer keeps m intact. These fetches come before
        // win_create because the window takes its width from m.
        menu_record* held = m;
        menu_get_item(i, &held);
    }
    run_push_frame();
    const int16_t depth = run_depth;
    win_create(row, col, len, m->width, 0, nullptr, title ? title : "", "menubox", nullptr, nullptr);
    quax result{};
    if (win_has_current() && cur_window->level == depth && !cur_window->menu_bar) {
        window_record* w = cur_window;
        m->width = w->wid;
        m->fixed_width = 1;
        m->position = 0;  // the items are fetched again at the window's width
        w->menu_bar = m;
        // start counts from 1, item indexes from 0; menu_run_box clamps the result, so a start of
        // 0 also selects the first item.
        quax* last = menu_run(static_cast<int16_t>(start - 1), true);
        quax ended{};
        quaxcpy(&ended, last);
        w = cur_window;
        // Only the pointers are compared, because m may have been freed if the window or its menu
        // was replaced. The chosen element is read from m only when the menu is still in place; if
        // it has gone and the key was not Esc, the result stays null.
        menu_record* still = w ? w->menu_bar : nullptr;
        if (still == m && kbd_lower_name(&ended) != "esc_key") quaxcpy(&result, &m->element);
        else if (kbd_lower_name(&ended) == "esc_key") quaxcpy(&result, val_word(std_esc_key));
    } else {
        menu_free(m);
    }
    run_pop_frame();
    if (!state_has(exit_requested)) quax_return_tf = 0;
    win_load_current();
    return keep(&result);
}
