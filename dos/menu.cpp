// The quaxdos forms of the menu functions that differ between the programs: there are no native
// menus, so a window's menu bar is a row of the window, laid out and drawn in cells by the
// program and driven by the keys routed to it ("alt_" letters, mouse keys, F10).
#include <cctype>
#include <cstring>
#include <string>
#include "core/memory.h"
#include "core/runstate.h"
#include "window/display.h"
#include "window/menu.h"
#include "window/window.h"

menu_record* menu_create(const char* name, menu_record* parent) {
    auto* m = static_cast<menu_record*>(mem_far_alloc(sizeof(menu_record), "Menu Array", nullptr));
    if (!m) return nullptr;
    m->is_bar = name && strcasecmp(name, "menu") == 0 && cur_window && !cur_window->menu_bar;
    if (!parent) m->owned = 1;
    return m;
}

void menu_add_item(int16_t n, menu_record* menu, const char* label, quax* action, quax* check) {
    menu_put_item(n, menu, label, action, check, false, nullptr);
}

quax* menu_run(int16_t start, bool select) {
    menu_record* m = menu_current();
    window_record* w = cur_window;
    if (!m || !w) return nullptr;
    if (!m->is_bar) return menu_run_box(start, select);
    // The bar row is cleared, then every item placed and drawn in its normal colours.
    disp_fill_cells(w->row, w->col, ' ', w->wid, disp_slot_attribute(w->type_index, 0), w);
    int16_t col = 3;
    for (int16_t i = 0; m && i < m->count; i++) {
        menu_item* item = menu_get_item(i, &m);
        if (!item || !m) break;
        item->row = 0;
        item->col = col;
        col = static_cast<int16_t>(col + item->display_width + 3);
        menu_draw_item(item, m);
    }
    return nullptr;
}

void menu_fit_size(int16_t* cols, int16_t* bar_rows, int16_t* rows) {
    const menu_record* m = menu_current();
    if (!m) {
        if (bar_rows) *bar_rows = 0;
        return;
    }
    if (cols && *cols < m->width + 3) *cols = static_cast<int16_t>(m->width + 3);
    if (m->is_bar) {
        if (rows && *rows < 1) *rows = 1;
        if (bar_rows) *bar_rows = 1;
    } else {
        if (rows && *rows < m->count) *rows = m->count;
        if (bar_rows) *bar_rows = 0;
    }
}

quax* menu_route_key(quax* key) {
    menu_record* m = menu_current();
    window_record* w = cur_window;
    if (m && w && !q_is_null(key)) {
        std::string name = qtos(key) ? qtos(key) : "";
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool mouse = name.find("mouse_button") != std::string::npos;
        if (mouse && w->popup == m && (m->from_array || m->from_generator)) {
            quax_return_tf = 1;
            return key;
        }
        if (m->is_bar) {
            // While a bar item is lit (after F10) the bar takes every key, as the input loop
            // hands them to it.
            if (name.starts_with("alt_") || mouse || (w->flags & WIN_MENU_LIT)) {
                key = menu_handle_key(key);
            } else if (name == "f10_key") {
                menu_draw_current(true, &m);
                return nullptr;
            }
        } else {
            key = menu_handle_key(key);
        }
    }
    return menu_route_to_fields(key);
}
