// The quaxwin forms of drawing field items and showing the focus, and the native controls behind
// them: a push button, check box or radio button is a child control of the window's display
// window, made on its first drawing and living until the display window goes. The cells under a
// control are left to it when the window is painted, and a click on one comes back as a command
// that becomes the item's key.
#include <string>
#include "core/runstate.h"
#include "platform/gui/gui.h"
#include "window/field.h"
#include "window/keyboard.h"
#include "window/menu.h"
#include "window/win/display.h"
#include "window/win/wndproc.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

// Returns 0 when the window has no display window yet; the callers then leave control_made false,
// so a later drawing tries again.
gui_handle make_control(window_record* w, field_item* item, const std::string& text, uint32_t kind,
                        int x, int y, int width, int height) {
    if (!w->hwnd) return 0;
    const uint32_t style = GUI_WS_CHILD | GUI_WS_VISIBLE | kind;
    return gui_create_window("button", text, style, x, y, width, height,
                             static_cast<gui_handle>(w->hwnd), 0,
                             static_cast<uint16_t>(item->control_id));
}

// Makes the control on the first drawing only, but sends the check state and redraws the label on
// every one. Item rows and columns count from 1: with cells of 8 by 18 pixels, row 3, column 5
// puts the control at x 32, y 36.
void draw_mark(window_record* w, field_item* item) {
    if (!item->control_made) {
        const uint32_t kind = item->kind == 'c' ? GUI_BS_CHECKBOX : GUI_BS_RADIOBUTTON;
        item->control = make_control(w, item, "", kind, (item->col - 1) * cell_width,
                                     (item->row - 1) * cell_height, 2 * cell_width, cell_height);
        item->control_made = item->control != 0;
    }
    // check_state is one above the value the control takes, so 1 sends 0 (unchecked) and 2 sends 1
    // (checked).
    if (item->control)
        gui_send_message(item->control, GUI_BM_SETCHECK, static_cast<uint16_t>(item->check_state - 1), 0);
    fld_draw_label(item, item->row, static_cast<int16_t>(item->col + 3), item->wid, false);
}

// Once the control exists, drawing only clears its pressed look; text, style and position are
// fixed when it is made.
void draw_button(window_record* w, int16_t i, field_item* item) {
    if (item->control_made) {
        gui_send_message(item->control, GUI_BM_SETSTATE, 0, 0);
        return;
    }
    std::string text = val_text_string(&item->label);
    if (item->hot) text += '&', text += static_cast<char>(item->hot & 0xFF);
    text += val_text_string(&item->rest);
    // default_button counts from 1 while i counts from 0, so a default_button of 0 matches no
    // item.
    const bool is_default = w->fields && w->fields->default_button == i + 1;
    // The button sits inside its item's cells, one column in at each side and half a row in at top
    // and bottom. With 8 by 18 cells, row 3, column 5, wid 12 and len 3, the cells span x 32 to
    // 128 and y 36 to 90, the button x 40 to 120 and y 45 to 81.
    item->control = make_control(w, item, text, is_default ? GUI_BS_DEFPUSHBUTTON : GUI_BS_PUSHBUTTON,
                                 item->col * cell_width, item->row * cell_height - cell_height / 2,
                                 (item->wid - 2) * cell_width, (item->len - 1) * cell_height);
    item->control_made = item->control != 0;
}

bool is_control_kind(uint8_t k) { return k == 'b' || k == 'c' || k == 'r'; }

} // namespace

void fld_draw_item(int16_t i) {
    bool checked = false;
    field_item* item = fld_draw_begin(i, &checked);
    window_record* w = cur_window;
    if (!item || !w) return;
    switch (item->kind) {
    case 'c':
    case 'r': draw_mark(w, item); break;
    case 'b': draw_button(w, i, item); break;
    default: fld_draw_common(i, item); break;
    }
    win_repaint_line();
}

void fld_set_focus(bool on) {
    field_item* item = fld_focused();
    window_record* w = cur_window;
    if (!item || !w) return;
    switch (item->kind) {
    case 'c':
    case 'r': fld_draw_label(item, item->row, static_cast<int16_t>(item->col + 3), item->wid, on); break;
    case 'b':
        win_move_to(item->row, item->col);
        // The message goes out only when the focus really changes, so repeated calls with the same
        // value send nothing.
        if (item->control && (item->has_focus != 0) != on)
            gui_send_message(item->control, on ? GUI_WM_SETFOCUS : GUI_WM_KILLFOCUS,
                             static_cast<uint16_t>(w->hwnd), 0);
        item->has_focus = on;
        break;
    default: fld_focus_common(item, on); break;
    }
    win_repaint_line();
}

// Reports the leftmost match, so that disp_draw_cells can draw up to it, skip it and ask again
// from there. The span is the control's full width and may begin before col, so the caller clips
// it. first and cols are left untouched when the result is false.
bool fld_native_control_at(const window_record* w, int16_t row, int16_t col, int16_t count,
                           int16_t* first, int16_t* cols) {
    const field_list* list = w ? w->fields : nullptr;
    if (!list || !list->items || count <= 0) return false;
    // Both sides are brought to offsets from 0 within the text area, below the menu rows: item
    // column 5 in a window at column 10 is offset 4, screen column 14.
    const int text_row = row - w->row - w->menu_rows;
    const int from = col - w->col, to = from + count;
    bool found = false;
    for (int16_t i = 0; i < list->count && i < list->capacity; i++) {
        const menu_slot& slot = list->items[i];
        // Painting never reads an item back from the swap file.
        if (slot.swapped || !slot.ref) continue;
        const field_item* item = far_as<field_item>(slot.ref);
        if (!item->control_made || !is_control_kind(item->kind)) continue;
        const int top = item->row - 1, rows = item->kind == 'b' ? item->len : 1;
        if (text_row < top || text_row >= top + rows) continue;
        const int start = item->col - 1, width = item->kind == 'b' ? item->wid : 3;
        if (start >= to || start + width <= from) continue;
        if (!found || start + w->col < *first) {
            *first = static_cast<int16_t>(start + w->col);
            *cols = static_cast<int16_t>(width);
            found = true;
        }
    }
    return found;
}

// Turns a click into a key for the field list instead of acting on the item here. True means the
// control was found and the click is used up, even if no key was pushed.
bool fld_control_clicked(uint16_t control, field_list* list) {
    window_record* w = cur_window;
    if (!w || !list || w->fields != list) return false;
    for (int16_t i = 0; i < list->count; i++) {
        field_item* item = fld_get_item(i, list);
        if (!item || !item->control_made || item->control != control) continue;
        const uint8_t kind = item->kind;
        if (list->current != i) {
            fld_set_focus(false);
            // Taking the focus away may change the current window or its list; i and item can then
            // no longer be relied on, so the click ends here.
            if (cur_window != w || w->fields != list) return true;
            list->current = i;
            fld_set_focus(true);
        }
        kbd_push_front(kind == 'c' || kind == 'r' ? ' ' : '\r');
        if (cur_window && cur_window->popup) quax_return_tf = 1;
        return true;
    }
    return false;
}

void fld_wm_command(gui_handle control) {
    window_record* w = cur_window;
    if (control && w && w->fields) fld_control_clicked(control, w->fields);
}
