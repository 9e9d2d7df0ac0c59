// The quaxwin forms of the menu functions that differ between the programs: a window's bar and its
// sub-menus are native menus, built as the definition is read; the bar is drawn and run by the
// window system, whose chosen command comes back through menu_wm_command. Menu boxes, "mline"
// menus and pick lists are drawn in cells as in quaxdos.
#include <cstring>
#include <string>
#include "core/memory.h"
#include "core/runstate.h"
#include "platform/gui/gui.h"
#include "window/keyboard.h"
#include "window/menu.h"
#include "window/win/wndproc.h"
#include "window/window.h"

menu_record* menu_create(const char* name, menu_record* parent) {
    auto* m = static_cast<menu_record*>(mem_far_alloc(sizeof(menu_record), "Menu Array", nullptr));
    if (!m) return nullptr;
    m->is_bar = name && strcasecmp(name, "menu") == 0 && cur_window && !cur_window->menu_bar;
    if (parent && !parent->native_menu) return m;  // a sub-menu of a cell menu is drawn in cells
    if (m->is_bar || parent) m->native_menu = gui_create_menu();
    else if (cur_window) cur_window->next_id = -1;  // a top-level box: no native menus here
    if (!parent) m->owned = 1;
    return m;
}

void menu_add_item(int16_t n, menu_record* menu, const char* label, quax* action, quax* check) {
    if (!menu) return;
    const bool native = !menu->from_array && !menu->from_generator && cur_window &&
                        cur_window->next_id != -1;
    std::string shown;
    menu_item* item = menu_put_item(n, menu, label, action, check, native, &shown);
    if (!item || !native || !menu->native_menu) return;
    // The system's text is code page 437 throughout, and so are the native menus' labels.
    if (!label) gui_append_menu(menu->native_menu, GUI_MF_SEPARATOR, 0, "");
    else if (item->submenu && item->submenu->native_menu)
        gui_append_menu(menu->native_menu, GUI_MF_POPUP, item->submenu->native_menu, shown);
    else
        gui_append_menu(menu->native_menu, GUI_MF_STRING, static_cast<uint16_t>(item->native_id),
                        shown);
}

quax* menu_run(int16_t start, bool select) {
    const menu_record* m = menu_current();
    if (!m || m->is_bar) return nullptr;  // the window system draws and runs the bar
    return menu_run_box(start, select);
}

void menu_fit_size(int16_t* cols, int16_t* bar_rows, int16_t* rows) {
    if (bar_rows) *bar_rows = 0;  // the native bar lies outside the cells
    const menu_record* m = menu_current();
    if (!m) return;
    if (cols && *cols < m->width + 3) *cols = static_cast<int16_t>(m->width + 3);
    if (rows && !m->is_bar && *rows < m->count) *rows = m->count;
}

quax* menu_route_key(quax* key) {
    menu_record* m = menu_current();
    window_record* w = cur_window;
    if (m && !q_is_null(key)) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", qtos(key) ? qtos(key) : "");
        for (char* p = name; *p; p++) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (std::strstr(name, "mouse_button") && w && w->popup == m &&
            (m->from_array || m->from_generator)) {
            quax_return_tf = 1;
            return key;
        }
        if (!m->is_bar) key = menu_handle_key(key);
    }
    return menu_route_to_fields(key);
}

bool menu_command(int16_t id, menu_record* menu) {
    if (!menu || menu->from_array || menu->from_generator) return false;
    for (int16_t i = 0; i < menu->count; i++) {
        menu_record* held = menu;
        menu_item* item = menu_get_item(i, &held);
        if (!item) continue;
        if (item->submenu) {
            if (menu_command(id, item->submenu)) return true;
            continue;
        }
        if (item->native_id != id) continue;
        quax action{};
        quaxcpy(&action, &item->action);
        quax* result = menu_run_action(&action);
        const char* t = result ? qtos(result) : nullptr;
        if (t && strcasecmp(t, "esc_key") == 0) pending_key = KEY_ESC;
        return true;
    }
    return false;
}

bool menu_wm_command(int16_t id) {
    window_record* w = cur_window;
    if (!w || !w->menu_bar || id <= 0) return false;
    if (!menu_command(id, w->menu_bar)) return false;
    kbd_reset_idle();
    return true;
}

bool menu_is_bar_hot_letter(uint8_t c) {
    window_record* w = cur_window;
    menu_record* bar = w ? w->menu_bar : nullptr;
    if (!bar || !bar->is_bar) return false;
    for (int16_t i = 0; i < bar->count; i++) {
        menu_record* held = bar;
        menu_item* item = menu_get_item(i, &held);
        if (item && item->hot && ((item->hot | 0x20) & 0xFF) == (c | 0x20)) return true;
    }
    return false;
}
