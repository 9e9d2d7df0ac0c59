// Native menus: menu bars and pop-ups with separators, hot letters ("&") and the shortcut column
// (after a TAB), and the tracking of an open menu. Tracking is the same for both backends: a bar
// item is opened by Alt and its hot letter (or a click on the bar), the keys move through the
// open pop-ups, and a chosen item posts its command to the window. The x11 backend draws what
// gui_track holds; the headless dump lists it.
#include "platform/gui/gui_model.h"
#include <cctype>

namespace {

// Null when the window is gone or its menu handle leads to no menu, so callers test one pointer
// for both.
gui_menu* bar_of(gui_handle hwnd) {
    gui_window* w = gui_win(hwnd);
    return w ? gui_menu_at(w->menu) : nullptr;
}

void redraw() {
    if (gui_window* w = gui_win(gui_track.owner); w && gui_be) gui_be->menu_bar(*w);
}

// Separators are the one kind of entry ruled out; no other flag is looked at.
bool selectable(const gui_menu_entry& it) { return !(it.flags & GUI_MF_SEPARATOR); }

// Moves the highlight of the innermost pop-up by step, skipping separators.
void step(int dir) {
    // Writing to sel changes the highlight kept in gui_track itself. At least one pop-up must be
    // open, since back() on an empty list is undefined.
    auto& [menu, sel] = gui_track.open.back();
    gui_menu* m = gui_menu_at(menu);
    int n = m ? int(m->items.size()) : 0;
    // At most n steps are tried, so a pop-up holding nothing but separators ends the loop with sel
    // unchanged.
    for (int k = 0, i = sel; k < n; k++) {
        // Adding n keeps the sum from going negative when moving up from the first item. With n =
        // 4, down from 3 gives 8 % 4 = 0 and up from 0 gives 3 % 4 = 3.
        i = (i + dir + n) % n;
        if (i < 0) i = dir > 0 ? 0 : n - 1;
        if (selectable(m->items[i])) {
            sel = i;
            return;
        }
    }
}

// Opens bar item i of the owner as the first pop-up; a bar item without pop-up is chosen.
void open_bar(int i) {
    gui_menu* bar = bar_of(gui_track.owner);
    if (!bar || i < 0 || i >= int(bar->items.size())) return;
    gui_track.bar_item = i;
    // The whole chain goes, nested pop-ups included, before the new one is opened.
    gui_track.open.clear();
    const gui_menu_entry& it = bar->items[i];
    if (it.flags & GUI_MF_POPUP) {
        // The highlight starts at -1, so the step lands on index 0, or on the first entry after
        // any leading separators.
        gui_track.open.push_back({it.id, -1});
        step(1);
    }
}

} // namespace

gui_handle gui_create_menu() {
    static size_t next_menu = 0;
    size_t i = gui_free_slot(gui_menus, 0x7FFE, &next_menu);
    // Slots 0 to 0x7FFD give handles 0x8001 to 0xFFFE, which fit 16 bits; 0 means that no menu
    // could be made.
    if (i >= 0x7FFE) return 0;
    gui_menus[i] = gui_menu{};
    gui_menus[i].live = true;
    return gui_handle(0x8001 + i);
}

bool gui_append_menu(gui_handle menu, uint16_t flags, uint16_t id_or_popup, std::string_view text) {
    gui_menu* m = gui_menu_at(menu);
    // A pop-up entry keeps its menu's handle in the id field, so that handle must name an existing
    // menu other than this one.
    if (!m || ((flags & GUI_MF_POPUP) && (!gui_menu_at(id_or_popup) || id_or_popup == menu)))
        return false;
    gui_menu_entry it;
    it.flags = flags;
    it.id = (flags & GUI_MF_SEPARATOR) ? 0 : id_or_popup;
    if (!(flags & GUI_MF_SEPARATOR)) it.text = std::string(text);
    m->items.push_back(it);
    return true;
}

bool gui_destroy_menu(gui_handle menu) {
    gui_menu* m = gui_menu_at(menu);
    if (!m) return false;
    m->live = false;
    // Pop-ups are destroyed along with the menu that holds them, to any depth.
    for (auto& it : m->items)
        if (it.flags & GUI_MF_POPUP) gui_destroy_menu(it.id);
    m->items.clear();
    return true;
}

gui_handle gui_get_menu(gui_handle hwnd) {
    gui_window* w = gui_win(hwnd);
    return w ? w->menu : 0;
}

bool gui_draw_menu_bar(gui_handle hwnd) {
    gui_window* w = gui_win(hwnd);
    if (!w || !gui_be) return false;
    gui_be->menu_bar(*w);
    return true;
}

int gui_menu_item_count(gui_handle menu) {
    gui_menu* m = gui_menu_at(menu);
    // -1 marks a bad handle, as 0 is the count of an empty menu.
    return m ? int(m->items.size()) : -1;
}

bool gui_menu_item(gui_handle menu, int index, uint16_t* flags, uint16_t* id, std::string* text) {
    gui_menu* m = gui_menu_at(menu);
    if (!m || index < 0 || index >= int(m->items.size())) return false;
    const gui_menu_entry& it = m->items[index];
    if (flags) *flags = it.flags;
    if (id) *id = it.id;
    if (text) *text = it.text;
    return true;
}

int gui_menu_find_hot(gui_handle menu, int chr) {
    gui_menu* m = gui_menu_at(menu);
    // Keys that make no character come with chr 0 or less and match nothing.
    if (!m || chr <= 0) return -1;
    for (size_t i = 0; i < m->items.size(); i++) {
        const std::string& t = m->items[i].text;
        size_t a = t.find('&');
        // A "&" at the very end marks no letter. When two items share a hot letter, the first one
        // wins.
        if (a != std::string::npos && a + 1 < t.size() &&
            std::tolower(uint8_t(t[a + 1])) == std::tolower(chr))
            return int(i);
    }
    return -1;
}

std::string gui_menu_label_plain(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; i++) {
        // The character after "&" is copied unseen, so "&&" leaves one "&", and "&Open\tF3"
        // becomes "Open".
        if (text[i] == '&' && i + 1 < text.size()) i++;
        out += text[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

// Walks down one menu per label. Each label but the last must name a pop-up and the last a plain
// item; on failure, or with no labels, *id is left untouched. The labels must come without "&" and
// shortcut, as only the menu's own text is stripped.
bool gui_menu_find_path(gui_handle menu, const std::vector<std::string>& labels, uint16_t* id) {
    for (size_t k = 0; k < labels.size(); k++) {
        gui_menu* m = gui_menu_at(menu);
        if (!m) return false;
        const gui_menu_entry* found = nullptr;
        for (auto& it : m->items)
            if (!(it.flags & GUI_MF_SEPARATOR) &&
                strcasecmp(gui_menu_label_plain(it.text).c_str(), labels[k].c_str()) == 0) {
                found = &it;
                break;
            }
        if (!found) return false;
        if (k + 1 == labels.size()) {
            if (found->flags & GUI_MF_POPUP) return false;
            *id = found->id;
            return true;
        }
        if (!(found->flags & GUI_MF_POPUP)) return false;
        menu = found->id;
    }
    return false;
}

bool gui_track_begin(gui_handle hwnd, int bar_item) {
    gui_menu* bar = bar_of(hwnd);
    if (!bar || bar_item < 0 || bar_item >= int(bar->items.size())) return false;
    // Ends any earlier tracking first; doing this after setting the owner would wipe it.
    gui_track_end();
    gui_track.owner = hwnd;
    const gui_menu_entry& it = bar->items[bar_item];
    if (!(it.flags & GUI_MF_POPUP)) {
        gui_track_choose(bar_item >= 0 ? gui_win(hwnd)->menu : 0, bar_item);
        return true;
    }
    open_bar(bar_item);
    redraw();
    return true;
}

void gui_track_end() {
    gui_window* w = gui_win(gui_track.owner);
    // The window is looked up before this reset clears the owner, and the bar is drawn after it so
    // that it shows closed.
    gui_track = gui_menu_track{};
    if (w && gui_be) gui_be->menu_bar(*w);
}

void gui_track_choose(gui_handle menu, int item) {
    // Saved now because gui_track_end clears it before the command is posted.
    gui_handle owner = gui_track.owner;
    gui_menu* m = gui_menu_at(menu);
    // Enter with nothing highlighted passes item -1 and ends here, leaving the menu open.
    if (!m || item < 0 || item >= int(m->items.size())) return;
    const gui_menu_entry it = m->items[item];
    if (it.flags & GUI_MF_SEPARATOR) return;
    if (it.flags & GUI_MF_POPUP) {
        gui_track.open.push_back({it.id, -1});
        step(1);
        redraw();
        return;
    }
    gui_track_end();
    gui_post_command(owner, it.id);
}

// Returns true when the key was used up, which holds for every key while a menu is tracked, even
// one that does nothing.
bool gui_track_key(uint16_t vk, int chr) {
    if (!gui_track.owner) return false;
    gui_menu* bar = bar_of(gui_track.owner);
    int bars = bar ? int(bar->items.size()) : 0;
    if (gui_track.open.empty() || !bar) {
        gui_track_end();
        return true;
    }
    // Both names refer into the last element of gui_track.open, so they must not be used after a
    // pop or a push there.
    auto& [menu, sel] = gui_track.open.back();
    switch (vk) {
    case GUI_VK_ESCAPE:
        gui_track.open.pop_back();
        if (gui_track.open.empty()) gui_track_end();
        else redraw();
        return true;
    case GUI_VK_UP: step(-1); redraw(); return true;
    case GUI_VK_DOWN: step(1); redraw(); return true;
    case GUI_VK_LEFT:
        if (gui_track.open.size() > 1) gui_track.open.pop_back();
        else open_bar((gui_track.bar_item + bars - 1) % bars);
        redraw();
        return true;
    case GUI_VK_RIGHT: {
        gui_menu* m = gui_menu_at(menu);
        // Right enters a nested pop-up if one is highlighted; otherwise it moves on to the next
        // bar item, even from inside a nested pop-up.
        if (m && sel >= 0 && (m->items[sel].flags & GUI_MF_POPUP)) gui_track_choose(menu, sel);
        else open_bar((gui_track.bar_item + 1) % bars), redraw();
        return true;
    }
    case GUI_VK_RETURN: gui_track_choose(menu, sel); return true;
    // A modifier pressed on its own is swallowed, so holding Shift for a letter leaves the menu as
    // it is.
    case GUI_VK_MENU:
    case GUI_VK_SHIFT:
    case GUI_VK_CONTROL: return true;
    }
    // Only the innermost pop-up is searched for the hot letter.
    int i = gui_menu_find_hot(menu, chr);
    if (i >= 0) gui_track_choose(menu, i);
    return true;
}
