// The window model shared by the core of the window system and its backends: the window, menu
// and context tables, the caret, the open menu, and the table of operations a backend supplies.
// The core (gui_core.cpp) keeps every rule; a backend only shows the model and feeds input in.
#pragma once
#include "platform/gui/gui.h"
#include <deque>
#include <strings.h>
#include <string>
#include <vector>

struct gui_window {
    bool live = false;
    gui_handle self = 0, parent = 0, menu = 0;
    int cls = -1;              // index into the class table
    bool is_button = false;
    uint8_t button_kind = 0;   // GUI_BS_*
    uint32_t style = 0;
    uint16_t id = 0;
    std::string text;          // caption or button label, code page 437
    int x = 0, y = 0, w = 0, h = 0; // outer rectangle
    bool visible = false, minimised = false, shown_once = false;
    bool has_invalid = false, erase = false;
    gui_rect invalid;          // client pixels
    int check = 0;             // buttons: check mark
    bool pushed = false, focused = false;
    long seq = 0;              // creation order
    void* host = nullptr;      // the backend's own data
};

struct gui_menu_entry {
    uint16_t flags = 0;
    uint16_t id = 0;           // command id, or the pop-up's menu handle
    std::string text;
};
struct gui_menu {
    bool live = false;
    std::vector<gui_menu_entry> items;
};

struct gui_dc {
    bool live = false;
    gui_handle window = 0;     // 0 for a printer
    gui_colour fg = 0, bg = gui_rgb(255, 255, 255);
    bool opaque = true;
    bool printer = false;
};

struct gui_caret_state {
    gui_handle owner = 0;
    int w = 0, h = 0, x = 0, y = 0;
    int hide = 1;              // shown while 0
    bool drawn = false;        // the backend's blink phase
};

// The menu being tracked: the window, the bar item open and a stack of open pop-ups with the
// highlighted item of each (-1 none).
struct gui_menu_track {
    gui_handle owner = 0;
    int bar_item = -1;
    std::vector<std::pair<gui_handle, int>> open;
};

struct gui_backend {
    const char* name;
    bool (*open)();
    void (*close)();
    void (*screen_size)(int* w, int* h);
    void (*font)(gui_text_metrics* tm);
    int (*menu_height)(); // pixels of a menu bar
    void (*created)(gui_window& w);
    void (*destroyed)(gui_window& w);
    void (*changed)(gui_window& w);  // shown, hidden, moved, retitled, activated, control state
    void (*erase)(gui_window& w, const gui_rect& r);
    void (*text)(gui_window& w, int x, int y, const uint8_t* s, int n, const gui_dc& dc);
    void (*scroll)(gui_window& w, int dy, const gui_rect& r);
    void (*caret)();                 // caret shown, hidden or moved
    void (*menu_bar)(gui_window& w); // bar or open menu changed
    bool (*pump)(bool block);        // brings host input into the queue; block: wait for some
    int (*message_box)(gui_handle owner, std::string_view text, std::string_view caption,
                       uint16_t type);
    void (*cursor)(int shape);
    void (*activate)(gui_window& w); // the program made this the active window
};

extern const gui_backend gui_headless_backend;
#ifdef QUAX_HAVE_X11
extern const gui_backend gui_x11_backend;
#endif

// A free entry of a handle table, grown as needed; freed entries are taken again only after the
// search has gone round the whole table, so a stale handle is unlikely to name a new object.
// Answers limit when the table is full.
template <class T> size_t gui_free_slot(std::vector<T>& table, size_t limit, size_t* next) {
    size_t n = table.size();
    for (size_t k = 0; k < n; k++) {
        size_t i = (*next + k) % n;
        if (!table[i].live && (i >= *next || n >= limit)) {
            *next = i + 1;
            return i;
        }
    }
    if (n >= limit) return limit;
    table.emplace_back();
    *next = n + 1;
    return n;
}

// The model (gui_core.cpp).
extern const gui_backend* gui_be;
extern std::vector<gui_window> gui_windows; // handle n is entry n - 1
extern std::vector<gui_menu> gui_menus;
extern gui_caret_state gui_caret;
extern gui_menu_track gui_track;
extern gui_handle gui_active, gui_focus, gui_capture_window;
extern int gui_cursor_shape;
extern bool gui_awaiting_user; // gui_set_awaiting_user

gui_window* gui_win(gui_handle h);
gui_menu* gui_menu_at(gui_handle h);
gui_handle gui_top_level(gui_handle h);
int gui_client_top(const gui_window& w); // pixels of menu bar above the client area
int gui_client_width(const gui_window& w);
int gui_client_height(const gui_window& w);
std::vector<gui_handle> gui_children(gui_handle parent);
std::vector<gui_handle> gui_top_levels(); // in creation order

// Input from a backend: what the user did. They queue messages as the host system would.
void gui_input_key(gui_handle hwnd, uint16_t vk, bool down, bool alt, int chr);
void gui_input_button(gui_handle hwnd, int button, bool down, int x, int y, bool dbl);
void gui_input_pointer(gui_handle hwnd, int x, int y);
void gui_input_close(gui_handle hwnd);
void gui_input_minimise(gui_handle hwnd);
void gui_input_restore(gui_handle hwnd);
void gui_input_activate(gui_handle hwnd);
void gui_input_resized(gui_handle hwnd, int w, int h);
void gui_input_moved(gui_handle hwnd, int x, int y);
void gui_input_exposed(gui_handle hwnd, const gui_rect& r);
void gui_input_control_click(gui_handle control);
void gui_input_compacting();
void gui_post_command(gui_handle hwnd, uint16_t id);

// Menu tracking (gui_menu.cpp): opening a bar item, keys while a menu is open, mouse choices.
bool gui_track_begin(gui_handle hwnd, int bar_item);
bool gui_track_key(uint16_t vk, int chr); // true: the open menu took the key
void gui_track_choose(gui_handle menu, int item);
void gui_track_end();
int gui_menu_find_hot(gui_handle menu, int chr); // the item with this hot letter, -1 none
std::string gui_menu_label_plain(std::string_view text); // "&" dropped, the shortcut column cut
bool gui_menu_find_path(gui_handle menu, const std::vector<std::string>& labels, uint16_t* id);

// Buttons of the message box types (gui_box.cpp).
struct gui_box_button {
    int id;
    const char* label;
};
int gui_box_buttons(uint16_t type, gui_box_button out[3]);
int gui_box_default(uint16_t type);
int gui_box_escape(uint16_t type); // 0 when Esc does nothing
int gui_box_hot(uint16_t type, int chr); // 0 when no button has the letter

// Headless hooks used by the core.
void gui_headless_dump_at_exit();
