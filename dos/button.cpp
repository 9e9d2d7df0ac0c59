// The quaxdos forms of drawing field items and showing the focus: there are no native controls,
// so buttons, check boxes and radio buttons are drawn as text in the window's cells. A check box
// shows "[X]" or "[ ]", a radio button "(\a)" or "( )", each with its label three columns right; a
// button is a box with its caption centred on the second row, framed with double lines while it
// has the focus.
#include "core/runstate.h"
#include "window/field.h"
#include "window/menu.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

// A button's caption on the second row of its box.
void draw_caption(field_item* item, bool highlight) {
    int16_t indent = static_cast<int16_t>((item->wid - item->prompt_len - 4) / 2);
    if (indent < 2) indent = 0;
    menu_draw_line(static_cast<int16_t>(item->row + 1), static_cast<int16_t>(item->col + 2), indent,
                   highlight, static_cast<int16_t>(item->wid - 4), &item->rest, item->hot,
                   &item->label);
}

void draw_button(int16_t i, field_item* item, bool current) {
    window_record* w = cur_window;
    fld_draw_box(item->row, item->col, item->len, current, item->wid);
    if (cur_window != w || !(item = fld_get_item(i, w->fields))) return;
    draw_caption(item, false);
}

void draw_mark(field_item* item, bool checked) {
    window_record* w = cur_window;
    win_move_to(item->row, item->col);
    if (cur_window != w) return;
    const char* mark = item->kind == 'c' ? (checked ? "[X]" : "[ ]") : (checked ? "(\a)" : "( )");
    // The mark is written as it stands: no justification, no wrapping at the window's edge.
    const char flrco = w->flrco;
    const uint8_t slot = w->colour_slot;
    w->flrco = 'o';
    w->colour_slot = 0;
    win_put_cells(mark);
    w->flrco = flrco;
    w->colour_slot = slot;
    fld_draw_label(item, item->row, static_cast<int16_t>(item->col + 3), item->wid, false);
}

} // namespace

void fld_draw_item(int16_t i) {
    bool checked = false;
    field_item* item = fld_draw_begin(i, &checked);
    window_record* w = cur_window;
    if (!item || !w) return;
    switch (item->kind) {
    case 'c':
    case 'r': draw_mark(item, checked); break;
    case 'b': draw_button(i, item, w->fields && w->fields->current == i); break;
    default: fld_draw_common(i, item); break;
    }
    win_repaint_line();
}

void fld_set_focus(bool on) {
    field_list* list = nullptr;
    field_item* item = fld_focused(&list);
    window_record* w = cur_window;
    if (!item || !w) return;
    switch (item->kind) {
    case 'c':
    case 'r': fld_draw_label(item, item->row, static_cast<int16_t>(item->col + 3), item->wid, on); break;
    case 'b': {
        // The frame follows the focus as well, so that only the focused button is framed double.
        const int16_t i = list->current;
        fld_draw_box(item->row, item->col, item->len, on, item->wid);
        if (cur_window != w || !(item = fld_get_item(i, w->fields))) return;
        draw_caption(item, on);
        win_move_to(item->row, item->col);
        break;
    }
    default: fld_focus_common(item, on); break;
    }
    win_repaint_line();
}
