// Field keys and the window input loop: moving the focus between field items, turning key names
// and mouse clicks into choosing a button, toggling a check box or radio button, editing an input
// or text field and picking from a list, and the loop a window runs while its items take input.
//
// Keys reach the items through the key reader, which offers every name to the key event, then to
// the menus, which pass what they leave to fld_handle_key. The loop ends on the stop flag (a null
// Action result, Esc, Enter with no default button, no item that takes the focus), on "esc_key",
// and when the window goes or its level changes.
#include <cstring>
#include <string>
#include "core/job.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/element.h"
#include "lang/event.h"
#include "lang/frame.h"
#include "window/field.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/menu.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

bool loop_may_run() {
    return !quax_return_tf && !quit_flag && state_has(startup_complete) &&
           !state_has(exit_requested);
}

bool in_kinds(uint8_t kind, const char* kinds) { return kind && std::strchr(kinds, kind); }
bool focusable(uint8_t kind) { return kind && !in_kinds(kind, "gshv"); }


void stop() { quax_return_tf = 1; }

// Results handed back from local copies (see val_result_ring).
val_result_ring results;
quax* keep(quax* v) { return results.keep(v); }

// The focus moved from the current item to item i (or on by direction from it).
void move_focus_to(int16_t i, char direction) {
    field_list* list = cur_window ? cur_window->fields : nullptr;
    if (!list) return;
    fld_set_focus(false);
    if (!(list = cur_window ? cur_window->fields : nullptr)) return;
    list->current = i;
    fld_move(direction);
    fld_set_focus(true);
}

// Whether the pointer (mouse_row, mouse_col) lies on the item; columns up to col + wid + extra.
bool pointer_on(const field_item* item, int16_t extra) {
    if (item->kind == 'g') return false;
    return mouse_row >= item->row && mouse_row <= item->row + item->len - 1 &&
           mouse_col >= item->col && mouse_col <= item->col + item->wid + extra;
}

// The action a choice runs: a checked (or not yet drawn) check box or radio button its unaction.
quax* choose(field_item* item) {
    const bool undo = in_kinds(item->kind, "cr") && item->check_state != 1;
    return menu_run_action(undo ? &item->unaction : &item->action);
}

} // namespace

// --- Moving the focus ------------------------------------------------------------------------------

void fld_move(char direction) {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    if (!list || list->count <= 0) return;
    int rounds = 0;
    while (loop_may_run()) {
        w = cur_window;
        if (!w || !(list = w->fields) || list->count <= 0) return;
        if (list->current >= list->count) list->current = 0;
        if (list->current < 0) list->current = static_cast<int16_t>(list->count - 1);
        if (++rounds > list->count) {
            list->current = 0;
            stop();
            return;
        }
        const int16_t i = list->current;
        field_item* item = fld_get_item(i, list);
        if (item && focusable(item->kind)) {
            if (q_is_null(&item->before)) return;
            const fld_window_mark mark = fld_mark(w);
            const bool taken = menu_run_action(&item->before) != nullptr;
            quax_return_tf = 0;
            if (!(w = fld_marked(mark))) return;
            if ((item = fld_get_item(i, w->fields))) item->check_state = 0;
            fld_draw_item(i);
            if (!(w = fld_marked(mark))) return;
            list = w->fields;  // read back with the window when the Action flushed memory
            w->flags |= WIN_FIELDS_DIRTY;
            if (taken) return;
        }
        list->current = static_cast<int16_t>(list->current + (direction == '-' ? -1 : 1));
    }
}

// --- Keys ----------------------------------------------------------------------------------------

quax* fld_handle_key(quax* key) {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    if (!list || list->count <= 0) return key;
    if (q_is_null(key)) return nullptr;
    std::string name = kbd_lower_name(key);
    field_item* item = fld_focused(&list);
    if (!item) return key;
    const fld_window_mark mark = fld_mark(w);

    // A hot letter: Alt and the letter always, the letter alone outside typing fields.
    char letter = 0;
    if (name.size() == 9 && name.starts_with("alt_") && name.ends_with("_key")) letter = name[4];
    else if (name.size() == 5 && name.ends_with("_key") && !in_kinds(item->kind, "ital")) letter = name[0];
    if (letter) {
        for (int16_t i = 0; i < list->count; i++) {
            field_item* other = fld_get_item(i, list);
            if (!other || !other->hot || ((other->hot | 0x20) & 0xFF) != (letter | 0x20)) continue;
            move_focus_to(i, '+');
            if (!(w = fld_marked(mark)) || !(item = fld_focused(&list))) return nullptr;
            if (in_kinds(item->kind, "bp")) name = "enter_key";
            else if (in_kinds(item->kind, "rc")) name = "space_bar";
            else if (in_kinds(item->kind, "la")) w->flags |= WIN_REDRAW_AT_KEY;
            key = nullptr;
            break;
        }
    }

    if (name.find("mouse_button") != std::string::npos) {
        key = fld_mouse_key();
        name = kbd_lower_name(key);
        if (!(w = fld_marked(mark)) || !(item = fld_focused(&list))) return key;
    }

    const bool dclick = name == "left_mouse_dclick";
    if (name == "enter_key" || dclick || (in_kinds(item->kind, "rc") && name == "space_bar")) {
        if (name == "enter_key" && !in_kinds(item->kind, "bpit")) {
            if (!list->default_button) {
                stop();
                return nullptr;
            }
            fld_set_focus(false);
            if (!(w = fld_marked(mark))) return nullptr;
            list = w->fields;
            list->current = static_cast<int16_t>(list->default_button - 1);
            fld_set_focus(true);
            if (!(w = fld_marked(mark)) || !(item = fld_focused(&list))) return nullptr;
        }
        const uint8_t kind = item->kind;
        quax result{};
        quaxcpy(&result, choose(item));
        if (!(w = fld_marked(mark))) return nullptr;
        if (q_is_null(&result)) {
            if (kind == 'b' || (in_kinds(kind, "it") && !dclick)) stop();
            key = nullptr;
            name.clear();
        } else {
            key = keep(&result);
            name = kbd_lower_name(key);
        }
        if (loop_may_run()) {
            fld_draw_all(false);
            if (!fld_marked(mark)) return nullptr;
            fld_set_focus(true);
            if (!(w = fld_marked(mark))) return nullptr;
        }
        list = w->fields;
    }

    if (name == "down_arrow_key" || name == "ctrl_x_key" || name == "tab_key" ||
        name == "right_arrow_key") {
        move_focus_to(static_cast<int16_t>(list->current + 1), '+');
        return nullptr;
    }
    if (name == "up_arrow_key" || name == "ctrl_e_key" || name == "back_tab_key" ||
        name == "left_arrow_key") {
        move_focus_to(static_cast<int16_t>(list->current - 1), '-');
        return nullptr;
    }
    if (name == "esc_key") {
        stop();
        return nullptr;
    }
    return key;
}

// --- The mouse -----------------------------------------------------------------------------------

quax* fld_mouse_key() {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    if (!list) return nullptr;
    const fld_window_mark mark = fld_mark(w);
    // The pointer is followed while the left button is held; a press already released by the time
    // its key is read is followed once.
    bool first = true;
    while (first || (mouse_buttons & 1)) {
        first = false;
        mse_position();
        if (!(w = fld_marked(mark))) return nullptr;
        list = w->fields;
        if (mouse_row < 1 || mouse_row > w->len + w->menu_rows || mouse_col < 1 || mouse_col > w->wid)
            return nullptr;
        for (int16_t i = 0; i < list->count; i++) {
            field_item* item = fld_get_item(i, list);
            if (!item || !pointer_on(item, in_kinds(item->kind, "bi") ? 0 : 3)) continue;
            if (i != list->current && focusable(item->kind)) {
                move_focus_to(i, '+');
                if (!(w = fld_marked(mark))) return nullptr;
                list = w->fields;
            }
            if ((item = fld_get_item(i, list)) && in_kinds(item->kind, "la")) return nullptr;
            break;
        }
        if (mouse_buttons & 1) kbd_pump_all();
    }

    field_item* item = fld_focused(&list);
    if (!item || !pointer_on(item, in_kinds(item->kind, "cr") ? static_cast<int16_t>(3 - item->wid) : 0))
        return nullptr;
    if (item->kind == 'i') {
        win_move_to(mouse_row, mouse_col);
        return nullptr;
    }
    if (item->kind == 'b') return nullptr;  // takes the focus; a native button's click comes apart
    quax result{};
    quaxcpy(&result, choose(item));
    if (!fld_marked(mark)) return nullptr;
    fld_draw_all(false);
    if (!fld_marked(mark)) return nullptr;
    fld_set_focus(true);
    return keep(&result);
}

// --- One step and the loop -----------------------------------------------------------------------

// An input or text field edited in place, with the editor keys.
static void edit_field(window_record* w, field_item* item) {
    const fld_window_mark mark = fld_mark(w);
    if (w->flags & WIN_FIELDS_DIRTY) {
        fld_refresh_all();
        if (!(w = fld_marked(mark)) || !(item = fld_focused())) return;
    }
    event_builtin_add(stoq("editkey"), val_word(std_key), nullptr);
    const bool input = item->kind == 'i';
    const int16_t row = item->row, len = item->len;
    const int16_t col = input ? static_cast<int16_t>(item->col + item->prompt_len + 1) : item->col;
    const int16_t wid = input ? static_cast<int16_t>(item->wid - item->prompt_len - 1) : item->wid;
    // The item may be written out while the field runs: the expression is a copy of its own.
    quax field{};
    if (!q_is_null(&item->field) && q_is_record(&item->field)) quaxcpy(&field, &item->field);
    else if (const std::string e = val_text_string(&item->field); !e.empty()) quaxcpy(&field, stoq(e.c_str()));
    const uint8_t saved = w->colour_slot;
    w->colour_slot = input ? 4 : 0;  // attribute "5" while edited, "0" for a text field
    if (input) win_move_to(row, static_cast<int16_t>(item->col + item->prompt_len));
    inp_place_field(row, col, len, wid, q_is_null(&field) ? nullptr : &field, 'i');
    if ((w = fld_marked(mark))) w->colour_slot = saved;
    event_builtin_del(val_word(std_key));
    if (quax* s = win_current_structure(); s && !q_is_null(s)) {
        if (quax* copy = class_get_value(s, "copy"); !q_is_null(copy)) {
            quax held{};
            quaxcpy(&held, copy);
            store_delete_value(&held);
        }
        win_put_own_member("copy", nullptr);
        quax zero{};
        val_set_int(0, &zero);
        win_put_own_member("copied", &zero);
    }
}

// The element number a pick list ended on assigned to its choice expression (a variable the
// definition names, as "PrintChoice"), so that the Actions of the window read it.
static void write_choice(field_item* item, int16_t element) {
    const std::string choice = val_text_string(&item->spare);
    if (choice.empty() || state_has(exit_requested)) return;
    const std::string statement = choice + " = " + std::to_string(element);
    // The list loop ended on the stop flag: the statement runs with it clear, and it is kept.
    const uint8_t stop_flag = quax_return_tf;
    quax_return_tf = 0;
    run_eval_text(stoq(statement.c_str()), nullptr);
    quax_return_tf = stop_flag;
}

// A list or array item run as the window's pop-up menu; the key that ended it goes on.
static quax* run_list(window_record* w, field_list* list, field_item* item) {
    if (!item->list_menu) {
        stop();
        return nullptr;
    }
    const fld_window_mark mark = fld_mark(w);
    const int16_t i = list->current;
    menu_record* m = item->list_menu;
    menu_record* saved = w->popup;
    item->list_menu = nullptr;
    w->popup = m;
    menu_run(m->current, false);
    if ((w = fld_marked(mark))) {
        m = w->popup;
        w->popup = saved;
        if (field_item* back = fld_get_item(i, w->fields)) {
            back->list_menu = m;
            if (m && m->from_array) write_choice(back, static_cast<int16_t>(m->current + 1));
        }
    }
    quax* result = val_true();
    quax last{};
    if (job_slot_current) quaxcpy(&last, &job_slot_current->last_key);
    const std::string name = kbd_lower_name(&last);
    const bool alt = name.size() == 9 && name.starts_with("alt_") && name.ends_with("_key");
    if (!win_has_current()) return result;
    if ((cur_window->flags & WIN_MENU_LIT) || alt) {
        if (!state_has(exit_requested)) quax_return_tf = 0;
        quax* r = menu_handle_key(&last);
        if (r && win_has_current() && !(cur_window->flags & WIN_MENU_LIT)) result = fld_handle_key(r);
    } else if (name == "f10_key") {
        quax_return_tf = 0;
        result = menu_route_key(&last);
    } else if (name.find("tab_key") != std::string::npos ||
               name.find("arrow_key") != std::string::npos || name == "enter_key") {
        quax_return_tf = 0;
        result = fld_handle_key(&last);
    }
    return result;
}

quax* fld_step() {
    window_record* w = cur_window;
    field_list* list = nullptr;
    field_item* item = fld_focused(&list);
    if (!w || !item) return nullptr;
    quax after{};
    quaxcpy(&after, &item->after);
    const fld_window_mark mark = fld_mark(w);
    win_put_own_member("inpaft", q_is_null(&after) ? nullptr : &after);
    if (!(w = fld_marked(mark)) || !(item = fld_focused(&list))) return nullptr;

    quax result{};
    if (in_kinds(item->kind, "it")) {
        edit_field(w, item);
    } else if (in_kinds(item->kind, "la")) {
        quaxcpy(&result, run_list(w, list, item));
    } else {
        quaxcpy(&result, kbd_read_key_at_cursor("o"));
    }
    if (!q_is_null(&result) && job_slot_current &&
        kbd_lower_name(&job_slot_current->last_key).find("mouse_button") != std::string::npos) {
        quax_return_tf = 0;
        quax last{};
        quaxcpy(&last, &job_slot_current->last_key);
        if (menu_mouse_key(&last) && win_has_current() && cur_window->fields) quaxcpy(&result, fld_mouse_key());
    }
    if ((w = cur_window) && !w->input && (w->flags & WIN_REDRAW_AT_KEY)) fld_refresh_all();
    qfarheapcheck(0);
    return keep(&result);
}

quax* fld_run() {
    window_record* w = cur_window;
    if (!w) return nullptr;
    const fld_window_mark mark = fld_mark(w);
    menu_run_current();
    if (!(w = fld_marked(mark))) return nullptr;
    run_push_frame();
    w->fields->current = 0;
    fld_move('+');
    quax last{};
    while (!quax_return_tf) {
        fld_set_focus(true);
        if (!fld_marked(mark)) break;
        quaxcpy(&last, fld_step());
        if (kbd_lower_name(&last) == "esc_key" || !fld_marked(mark) || !loop_may_run()) break;
    }
    run_pop_frame();
    return keep(&last);
}
