// The core of the window system: the window, menu and context tables, activation and focus,
// the message queue with its paint requests, dispatch to the class procedures, device contexts,
// the caret and the mouse. Every rule lives here; the backends (gui_x11.cpp, gui_headless.cpp)
// show the model and bring the user's input in through the gui_input_* functions.
#include "platform/gui/gui_model.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

// Turns backend input and program calls into changes of shared tables and into messages for the
// class procedures. Windows, menus and contexts are named by handles that index these tables;
// posted messages wait in the queue until the program's loop takes and dispatches them, while sent
// messages call the procedure at once. A backend must be open before a window can be created, and
// model changes are passed to it through gui_be. Since a procedure may create or destroy windows,
// gui_window pointers have to be looked up again after a message has been sent.
const gui_backend* gui_be = nullptr;
std::vector<gui_window> gui_windows;
std::vector<gui_menu> gui_menus;
gui_caret_state gui_caret;
gui_menu_track gui_track;
gui_handle gui_active = 0, gui_focus = 0, gui_capture_window = 0;
int gui_cursor_shape = GUI_CURSOR_ARROW;
bool gui_awaiting_user = true;

namespace {

// Handle ranges keep the three kinds apart, so a window handle passed as a context is refused.
constexpr gui_handle dc_base = 0x4000, window_limit = 0x3FFF;

// Windows store an index into this table, so entries must not move while windows exist. gui_close
// leaves the table filled, so registrations last into a later gui_open.
std::vector<gui_class> classes;
std::vector<gui_dc> dcs;
std::deque<gui_msg> queue;
// Grows with every window created and is not reset by gui_close. It gives each window its seq, by
// which gui_children and gui_top_levels sort and activate_another picks.
long creation_seq = 0;
size_t next_window = 0;
// Kept outside the queue so that messages already posted are delivered before the program is told
// to quit.
bool quit_posted = false;
int cursor_count = 0;
// Stored in screen pixels, so the position can be converted to the client area of whichever window
// asks or holds the capture.
int pointer_x = 0, pointer_y = 0; // screen pixels
uint16_t buttons_held = 0;
unsigned blink_ms = 530;
auto clock_start = std::chrono::steady_clock::now();

long button_proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);

// Tells the backend to bring its picture of the window in line with the model. It does nothing
// while no backend is open.
void changed(gui_window& w) {
    if (gui_be) gui_be->changed(w);
}

// Converts a handle to its slot, 0x4001 being slot 0, and gives null for a handle outside the
// table or one already released.
gui_dc* dc_at(gui_handle dc) {
    if (dc <= dc_base || dc - dc_base > int(dcs.size())) return nullptr;
    gui_dc* d = &dcs[dc - dc_base - 1];
    return d->live ? d : nullptr;
}

// Takes the first released slot, or adds one when all are live. With slots 0 and 1 live and slot 2
// released, the answer is 0x4003. The slot is reset first, so colours set by its former holder do
// not leak into the new context. The table may grow here, so a gui_dc pointer must not be kept
// across this call.
gui_handle dc_new(gui_handle window, bool printer) {
    size_t i = 0;
    while (i < dcs.size() && dcs[i].live) i++;
    if (i == dcs.size()) dcs.emplace_back();
    dcs[i] = gui_dc{};
    dcs[i].live = true;
    dcs[i].window = window;
    dcs[i].printer = printer;
    return gui_handle(dc_base + i + 1);
}

// Finds the screen position of the client area's top left corner by walking up the parents. With a
// top-level window at 100, 50, a menu bar 16 pixels high and a child at 8, 4, the child's origin
// is 108, 70.
void client_origin(const gui_window& w, int* sx, int* sy) {
    if (w.parent) {
        const gui_window* p = gui_win(w.parent);
        client_origin(*p, sx, sy);
        *sx += w.x;
        *sy += w.y;
    } else {
        *sx = w.x;
        *sy = w.y + gui_client_top(w);
    }
}

gui_rect client_rect(const gui_window& w) {
    return gui_rect{0, 0, gui_client_width(w), gui_client_height(w)};
}

// Intersects two rectangles. When they do not overlap the edges come out crossed, which empty()
// recognises, so the result has to be tested before use.
gui_rect clip(gui_rect r, const gui_rect& c) {
    r.left = std::max(r.left, c.left);
    r.top = std::max(r.top, c.top);
    r.right = std::min(r.right, c.right);
    r.bottom = std::min(r.bottom, c.bottom);
    return r;
}
bool empty(const gui_rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Each coordinate is cut to 16 bits before packing, so a negative x cannot spill into the y half:
// -1, 2 becomes 0x0002FFFF.
uint32_t pack_xy(int x, int y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

void post(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam, int chr = -1) {
    gui_msg m;
    m.hwnd = hwnd;
    m.message = message;
    m.wparam = wparam;
    m.lparam = lparam;
    m.time = gui_message_time();
    m.chr = chr;
    queue.push_back(m);
}

// Activates the most recent visible top-level window other than the one going away.
void activate_another(gui_handle going) {
    gui_handle best = 0;
    long seq = -1;
    for (gui_handle h : gui_top_levels()) {
        gui_window* w = gui_win(h);
        if (h != going && w->visible && !w->minimised && w->seq > seq) best = h, seq = w->seq;
    }
    if (best) {
        gui_set_active_window(best);
    } else {
        // With no window left to activate, the active window and the focus are cleared before the
        // messages go out, so a handler that asks for them already sees 0.
        gui_handle old = gui_active;
        gui_active = 0;
        if (gui_focus) {
            gui_handle f = gui_focus;
            gui_focus = 0;
            gui_send_message(f, GUI_WM_KILLFOCUS, 0, 0);
        }
        if (old && old != going) gui_send_message(old, GUI_WM_ACTIVATE, 0, 0);
    }
}

void send_size(gui_window& w, uint16_t kind) {
    gui_send_message(w.self, GUI_WM_SIZE, kind, pack_xy(gui_client_width(w), gui_client_height(w)));
}

} // namespace

// ---- tables ---------------------------------------------------------------------------------

gui_window* gui_win(gui_handle h) {
    if (h == 0 || h > gui_windows.size()) return nullptr;
    gui_window* w = &gui_windows[h - 1];
    return w->live ? w : nullptr;
}

// Menu handles start at 0x8001 for slot 0, above the window and context ranges, so a handle of
// another kind gives null here.
gui_menu* gui_menu_at(gui_handle h) {
    if (h <= 0x8000 || h - 0x8000 > int(gui_menus.size())) return nullptr;
    gui_menu* m = &gui_menus[h - 0x8001];
    return m->live ? m : nullptr;
}

gui_handle gui_top_level(gui_handle h) {
    gui_window* w = gui_win(h);
    while (w && w->parent) w = gui_win(w->parent);
    return w ? w->self : 0;
}

// A window's height includes its menu bar, and this is the part to take off. A window 400 pixels
// high with a 16 pixel bar has a client area 384 high; children and windows without a menu lose
// nothing.
int gui_client_top(const gui_window& w) {
    return (!w.parent && w.menu && gui_be) ? gui_be->menu_height() : 0;
}
int gui_client_width(const gui_window& w) { return std::max(0, w.w); }
int gui_client_height(const gui_window& w) { return std::max(0, w.h - gui_client_top(w)); }

// The list is a copy in order of creation, so a caller can destroy windows while walking it.
// Parent 0 gives an empty list, not the top-level windows.
std::vector<gui_handle> gui_children(gui_handle parent) {
    std::vector<gui_handle> out;
    for (auto& w : gui_windows)
        if (w.live && w.parent == parent && parent) out.push_back(w.self);
    std::sort(out.begin(), out.end(),
              [](gui_handle a, gui_handle b) { return gui_win(a)->seq < gui_win(b)->seq; });
    return out;
}

std::vector<gui_handle> gui_top_levels() {
    std::vector<gui_handle> out;
    for (auto& w : gui_windows)
        if (w.live && !w.parent) out.push_back(w.self);
    std::sort(out.begin(), out.end(),
              [](gui_handle a, gui_handle b) { return gui_win(a)->seq < gui_win(b)->seq; });
    return out;
}

// The window whose paint request is due: visible, not an icon, under a visible parent.
static gui_window* paint_due() {
    for (auto& w : gui_windows) {
        if (!w.live || !w.has_invalid || !w.visible || w.minimised) continue;
        if (w.parent && !gui_is_visible(w.parent)) continue;
        return &w;
    }
    return nullptr;
}

// Nothing is left for the program to dispatch, not even a paint request.
bool gui_queue_idle() { return queue.empty() && !quit_posted && !paint_due(); }

bool gui_set_awaiting_user(bool on) {
    const bool was = gui_awaiting_user;
    gui_awaiting_user = on;
    return was;
}

// ---- start and end --------------------------------------------------------------------------

bool gui_open_backend(std::string_view name) {
    // Once a backend is open it cannot be exchanged; a second call just tells whether the open one
    // has the asked name.
    if (gui_be) return name == gui_be->name;
    const gui_backend* be = nullptr;
    if (name == "headless") be = &gui_headless_backend;
#ifdef QUAX_HAVE_X11
    if (name == "x11") be = &gui_x11_backend;
#endif
    if (!be || !be->open()) return false;
    // Set after open() has succeeded, so a failed attempt leaves gui_be null and gui_open can go
    // on to try the headless backend.
    gui_be = be;
    clock_start = std::chrono::steady_clock::now();
    // The button class goes to the front, which shifts the index of classes registered earlier.
    // That is harmless at this point because no window can exist before a backend is open. On a
    // reopen the entry is already there and is not added again.
    if (classes.empty() || std::strcmp(classes[0].name, "button") != 0) {
        gui_class b;
        b.name = "button";
        b.proc = button_proc;
        classes.insert(classes.begin(), b);
    }
    return true;
}

bool gui_open() {
    if (gui_be) return true;
    // An explicit choice is kept to, so a failed x11 connection is reported, not hidden; any
    // other value (such as the text screen of the other program) leaves the default.
    std::string_view want = std::getenv("QUAX_DISPLAY") ? std::getenv("QUAX_DISPLAY") : "";
    if (want == "headless" || want == "x11") return gui_open_backend(want);
    const char* display = std::getenv("DISPLAY");
    if (display && *display && gui_open_backend("x11")) return true;
    return gui_open_backend("headless");
}

void gui_close() {
    if (!gui_be) return;
    // The dump comes first, while the windows still exist.
    gui_headless_dump_at_exit();
    // Destroying the windows runs their procedures, so the backend has to stay open until this
    // loop is done. The queue and the quit flag are cleared afterwards because those procedures
    // may post more.
    for (gui_handle h : gui_top_levels()) gui_destroy_window(h);
    const gui_backend* be = gui_be;
    be->close();
    gui_be = nullptr;
    queue.clear();
    quit_posted = false;
    gui_active = gui_focus = gui_capture_window = 0;
    gui_caret = gui_caret_state{};
    gui_track = gui_menu_track{};
    gui_windows.clear();
    gui_menus.clear();
    next_window = 0;
    dcs.clear();
    buttons_held = 0;
}

const char* gui_backend_name() { return gui_be ? gui_be->name : ""; }

// The class is copied but its name is kept as a pointer, so the string must outlive the
// registration. A name already taken is refused.
bool gui_register_class(const gui_class& cls) {
    if (!cls.name || !cls.proc) return false;
    for (auto& c : classes)
        if (std::strcmp(c.name, cls.name) == 0) return false;
    classes.push_back(cls);
    return true;
}

int gui_system_metric(int which) {
    // The size answered while no backend is open.
    int sw = 640, sh = 400;
    if (gui_be) gui_be->screen_size(&sw, &sh);
    switch (which) {
    case GUI_SM_CXSCREEN: return sw;
    case GUI_SM_CYSCREEN: return sh;
    case GUI_SM_CYCAPTION: return 1;
    case GUI_SM_CXFRAME:
    case GUI_SM_CYFRAME: return 0;
    case GUI_SM_CYMENU: return gui_be ? gui_be->menu_height() : 0;
    }
    return 0;
}

void gui_font_metrics(gui_text_metrics* tm) {
    if (gui_be) gui_be->font(tm);
    else *tm = gui_text_metrics{};
}

// ---- windows --------------------------------------------------------------------------------

gui_handle gui_create_window(const char* class_name, std::string_view title, uint32_t style, int x,
                             int y, int width, int height, gui_handle parent, gui_handle menu,
                             uint16_t id) {
    if (!gui_be || !class_name) return 0;
    int cls = -1;
    for (size_t i = 0; i < classes.size(); i++)
        if (strcasecmp(classes[i].name, class_name) == 0) cls = int(i);
    // An unknown class, a dead parent or a dead menu refuses the window before a slot is taken; so
    // does a child style without a parent.
    if (cls < 0 || (parent && !gui_win(parent)) || (menu && !gui_menu_at(menu))) return 0;
    if ((style & GUI_WS_CHILD) && !parent) return 0;
    size_t i = gui_free_slot(gui_windows, window_limit, &next_window);
    if (i >= window_limit) return 0;
    gui_window& w = gui_windows[i];
    w = gui_window{};
    w.live = true;
    w.self = gui_handle(i + 1);
    // The parent counts for child windows alone. A top-level window given a parent becomes
    // independent, a child loses its menu, and a top-level window gets id 0.
    w.parent = (style & GUI_WS_CHILD) ? parent : 0;
    w.menu = w.parent ? 0 : menu;
    w.cls = cls;
    w.is_button = std::strcmp(classes[cls].name, "button") == 0;
    w.button_kind = uint8_t(style & 0x0F);
    w.style = style;
    w.id = w.parent ? id : 0;
    w.text = std::string(title);
    w.x = x, w.y = y, w.w = std::max(0, width), w.h = std::max(0, height);
    w.seq = ++creation_seq;
    // The whole client area starts out invalid, so the first paint request covers it. The request
    // waits until the window is visible.
    w.has_invalid = true;
    w.erase = true;
    w.invalid = client_rect(w);
    // The handle is saved because the GUI_WM_CREATE handler may create windows and so move the
    // table, which would leave w dangling. The handler may also destroy this window, and then the
    // caller gets 0.
    gui_handle self = w.self;
    gui_be->created(w);
    gui_send_message(self, GUI_WM_CREATE, 0, 0);
    gui_window* made = gui_win(self);
    if (!made) return 0;
    if (style & GUI_WS_VISIBLE) gui_show_window(self, made->parent ? GUI_SW_SHOW : GUI_SW_SHOWNORMAL);
    return self;
}

bool gui_destroy_window(gui_handle hwnd) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    // Children go first, so that their own handlers still find a live parent.
    for (gui_handle c : gui_children(hwnd)) gui_destroy_window(c);
    if (gui_track.owner == hwnd) gui_track_end();
    if (gui_focus == hwnd) { // it hears that it loses the focus, so it can give up its caret
        gui_focus = 0;
        gui_send_message(hwnd, GUI_WM_KILLFOCUS, 0, 0);
    }
    // Sent while the window is still live, so the handler can use its handle.
    gui_send_message(hwnd, GUI_WM_DESTROY, 0, 0);
    // The handler may have grown the table or destroyed this same window. In the second case the
    // nested call has finished the work and nothing is left to do.
    w = gui_win(hwnd);
    if (!w) return true;
    if (gui_capture_window == hwnd) gui_capture_window = 0;
    if (gui_caret.owner == hwnd) gui_destroy_caret();
    // Checked again because the handler for the lost focus or for GUI_WM_DESTROY may have taken
    // the focus back.
    if (gui_focus == hwnd) gui_focus = 0;
    gui_be->destroyed(*w);
    gui_handle menu = w->menu;
    w->live = false;
    if (menu) gui_destroy_menu(menu);
    // Messages still waiting for the window are dropped, so the program does not pump them for a
    // dead handle.
    std::erase_if(queue, [hwnd](const gui_msg& m) { return m.hwnd == hwnd; });
    if (gui_active == hwnd) {
        // Cleared before the successor is chosen, so gui_set_active_window finds no old window to
        // notify.
        gui_active = 0;
        activate_another(hwnd);
    }
    return true;
}

bool gui_is_window(gui_handle hwnd) { return gui_win(hwnd) != nullptr; }

bool gui_show_window(gui_handle hwnd, int command) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    bool was = w->visible;
    // The first show reports the size even though it has not changed, so the program learns its
    // client area before it is activated.
    bool first = !w->shown_once;
    switch (command) {
    case GUI_SW_HIDE:
        if (!w->visible) return was;
        w->visible = false;
        changed(*w);
        if (gui_active == hwnd) activate_another(hwnd);
        return was;
    case GUI_SW_SHOWMINNOACTIVE:
    case GUI_SW_SHOWMINIMIZED:
    case GUI_SW_MINIMIZE:
        w->visible = true;
        w->shown_once = true;
        // A child cannot become an icon; the minimising commands merely make it visible.
        if (w->parent) break;
        if (!w->minimised) {
            w->minimised = true;
            changed(*w);
            send_size(*w, GUI_SIZE_MINIMIZED);
        }
        // Of the three minimising commands this is the one that also activates the window.
        if (command == GUI_SW_SHOWMINIMIZED) gui_set_active_window(hwnd);
        return was;
    default: // show, show normal, restore
        w->visible = true;
        w->shown_once = true;
        // GUI_SW_SHOW leaves an icon an icon, while GUI_SW_SHOWNORMAL and GUI_SW_RESTORE open it.
        // An opened or newly shown window is invalidated whole, because paint requests are held
        // back while it is minimised or hidden.
        bool restored = w->minimised && command != GUI_SW_SHOW;
        if (restored) w->minimised = false;
        if (!was || restored) gui_invalidate_rect(hwnd, nullptr, true);
        changed(*w);
        if (w->parent) break;
        if (first || restored) send_size(*gui_win(hwnd), GUI_SIZE_RESTORED);
        gui_set_active_window(hwnd);
        return was;
    }
    changed(*w);
    return was;
}

bool gui_move_window(gui_handle hwnd, int x, int y, int width, int height, bool repaint) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    bool sized = w->w != width || w->h != height;
    w->x = x, w->y = y, w->w = std::max(0, width), w->h = std::max(0, height);
    changed(*w);
    if (sized) send_size(*w, GUI_SIZE_RESTORED);
    // The size message may have led the program to destroy the window, hence the second lookup.
    if (repaint && gui_win(hwnd)) gui_invalidate_rect(hwnd, nullptr, true);
    return true;
}

bool gui_get_window_rect(gui_handle hwnd, gui_rect* r) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    int x = w->x, y = w->y;
    if (w->parent) {
        // This replaces x and y with the parent's client origin; the child's own offset is added
        // next. A child at 8, 4 in a client area starting at 100, 66 gives 108, 70.
        client_origin(*gui_win(w->parent), &x, &y);
        x += w->x, y += w->y;
    }
    *r = gui_rect{x, y, x + w->w, y + w->h};
    return true;
}

bool gui_get_client_rect(gui_handle hwnd, gui_rect* r) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    *r = client_rect(*w);
    return true;
}

bool gui_set_window_text(gui_handle hwnd, std::string_view text) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    w->text = std::string(text);
    changed(*w);
    return true;
}

std::string gui_get_window_text(gui_handle hwnd) {
    gui_window* w = gui_win(hwnd);
    return w ? w->text : std::string();
}

// Any window may be named, but its top-level ancestor is what becomes active. The old window hears
// first, then the new one. A dead handle or the window already active changes nothing.
gui_handle gui_set_active_window(gui_handle hwnd) {
    gui_handle top = gui_top_level(hwnd);
    gui_handle old = gui_active;
    if (!top || top == old) return old;
    gui_active = top;
    if (gui_be->activate) gui_be->activate(*gui_win(top));
    if (old && gui_win(old)) gui_send_message(old, GUI_WM_ACTIVATE, 0, top);
    // The old window's handler may have destroyed the new one or activated a third, in which case
    // the message is dropped. For old handle 3 and a minimised new window, lparam is 0x00010003.
    if (gui_win(top) && gui_active == top) {
        uint32_t minimised = gui_win(top)->minimised ? 1u << 16 : 0;
        gui_send_message(top, GUI_WM_ACTIVATE, 1, old | minimised);
    }
    return old;
}

gui_handle gui_get_active_window() { return gui_active; }

gui_handle gui_set_focus(gui_handle hwnd) {
    gui_handle old = gui_focus;
    if (hwnd && !gui_win(hwnd)) return old;
    if (hwnd) gui_set_active_window(hwnd);
    if (gui_focus == hwnd) return old;
    // Read again because activation can move the focus: the default handler for GUI_WM_ACTIVATE
    // calls gui_set_focus itself. The return value stays the holder from before the activation.
    // Passing 0 takes the focus away from every window.
    gui_handle had = gui_focus;
    gui_focus = hwnd;
    if (had && gui_win(had)) gui_send_message(had, GUI_WM_KILLFOCUS, hwnd, 0);
    // Skipped when the loser's handler has moved the focus elsewhere, so a window is not told it
    // has a focus that it no longer holds.
    if (hwnd && gui_focus == hwnd) gui_send_message(hwnd, GUI_WM_SETFOCUS, had, 0);
    return old;
}

gui_handle gui_get_focus() { return gui_focus; }
bool gui_is_iconic(gui_handle hwnd) { return gui_win(hwnd) && gui_win(hwnd)->minimised; }
bool gui_is_visible(gui_handle hwnd) { return gui_win(hwnd) && gui_win(hwnd)->visible; }
gui_handle gui_get_parent(gui_handle hwnd) { return gui_win(hwnd) ? gui_win(hwnd)->parent : 0; }
uint16_t gui_get_id(gui_handle hwnd) { return gui_win(hwnd) ? gui_win(hwnd)->id : 0; }

// ---- messages -------------------------------------------------------------------------------

uint32_t gui_message_time() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - clock_start)
                        .count());
}

// The backend gets a chance to bring in input first. The queue is then served before the quit
// flag, and both before paint requests, so several invalidations can merge into one paint. With
// remove false the message stays where it is.
bool gui_peek_message(gui_msg* msg, bool remove) {
    if (!gui_be) return false;
    gui_be->pump(false);
    if (!queue.empty()) {
        *msg = queue.front();
        if (remove) queue.pop_front();
        return true;
    }
    if (quit_posted) {
        *msg = gui_msg{};
        msg->message = GUI_WM_QUIT;
        if (remove) quit_posted = false;
        return true;
    }
    // Paint requests come last and stay until the window is validated.
    if (gui_window* w = paint_due()) {
        *msg = gui_msg{};
        msg->hwnd = w->self;
        msg->message = GUI_WM_PAINT;
        msg->time = gui_message_time();
        return true;
    }
    return false;
}

// A wait can end without a message for the program, so the loop peeks again after each one. If no
// backend is open, or a handler closes it, the answer is a quit message and false, which ends the
// program's loop.
bool gui_get_message(gui_msg* msg) {
    while (gui_be) {
        if (gui_peek_message(msg, true)) return msg->message != GUI_WM_QUIT;
        gui_be->pump(true);
    }
    *msg = gui_msg{};
    msg->message = GUI_WM_QUIT;
    return false;
}

bool gui_translate_message(const gui_msg* msg) {
    if (msg->chr < 0) return false;
    uint16_t m;
    if (msg->message == GUI_WM_KEYDOWN) m = GUI_WM_CHAR;
    else if (msg->message == GUI_WM_SYSKEYDOWN) m = GUI_WM_SYSCHAR;
    else return false;
    gui_msg c = *msg;
    c.message = m;
    c.wparam = uint16_t(msg->chr & 0xFF);
    c.chr = -1;
    // The character goes to the front so that it follows its own key directly, ahead of keys typed
    // later. The key message must already have been removed from the queue, or its character would
    // overtake it. lparam is kept, so the Alt flag reaches GUI_WM_SYSCHAR.
    queue.push_front(c);
    return true;
}

long gui_dispatch_message(const gui_msg* msg) {
    if (msg->message == GUI_WM_PAINT && !gui_win(msg->hwnd)) return 0;
    return gui_send_message(msg->hwnd, msg->message, msg->wparam, msg->lparam);
}

bool gui_post_message(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    if (!gui_be || !gui_win(hwnd)) return false;
    post(hwnd, message, wparam, lparam);
    return true;
}

// Calls the procedure directly, past the queue, and returns its answer; a dead window gives 0.
// Handlers may nest further sends, so callers must treat their window pointers as stale
// afterwards.
long gui_send_message(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    gui_window* w = gui_win(hwnd);
    if (!w) return 0;
    return classes[w->cls].proc(hwnd, message, wparam, lparam);
}

void gui_post_quit_message(int) { quit_posted = true; }

long gui_def_window_proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    gui_window* w = gui_win(hwnd);
    if (!w) return 0;
    switch (message) {
    case GUI_WM_PAINT: {
        gui_rect r;
        // Beginning a paint validates the window. Without it the same paint request would come
        // back on every peek.
        gui_begin_paint(hwnd, &r);
        gui_end_paint(hwnd);
        return 0;
    }
    case GUI_WM_CLOSE: gui_destroy_window(hwnd); return 0;
    case GUI_WM_ACTIVATE:
        // An activated window takes the focus by default, but an icon does not.
        if (wparam != 0 && !w->minimised) gui_set_focus(hwnd);
        return 0;
    case GUI_WM_QUERYOPEN: return 1;
    case GUI_WM_SYSCHAR: {
        gui_handle top = gui_top_level(hwnd);
        gui_window* t = gui_win(top);
        // Alt with a letter opens the menu whose hot letter matches, on the top-level window even
        // when a child has the focus.
        if ((lparam & GUI_KEY_ALT) && t && t->menu) {
            int i = gui_menu_find_hot(t->menu, wparam);
            if (i >= 0) gui_track_begin(top, i);
        }
        return 0;
    }
    case GUI_WM_SYSKEYDOWN:
        if (wparam == GUI_VK_F4 + 0 && (lparam & GUI_KEY_ALT)) {
            // Alt+F4 posts a close request and destroys nothing here, so the window's own
            // procedure can still refuse.
            gui_post_message(gui_top_level(hwnd), GUI_WM_CLOSE, 0, 0);
        }
        return 0;
    }
    return 0;
}

// ---- painting and text ----------------------------------------------------------------------

bool gui_invalidate_rect(gui_handle hwnd, const gui_rect* r, bool erase) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    gui_rect c = clip(r ? *r : client_rect(*w), client_rect(*w));
    if (empty(c)) return true;
    // One rectangle is kept per window, so separate parts merge into the box around both: 0, 0,
    // 10, 10 and 50, 50, 60, 60 give 0, 0, 60, 60. A request to erase sticks until the window is
    // validated.
    if (w->has_invalid) {
        w->invalid.left = std::min(w->invalid.left, c.left);
        w->invalid.top = std::min(w->invalid.top, c.top);
        w->invalid.right = std::max(w->invalid.right, c.right);
        w->invalid.bottom = std::max(w->invalid.bottom, c.bottom);
    } else {
        w->invalid = c;
        w->has_invalid = true;
    }
    w->erase = w->erase || erase;
    return true;
}

bool gui_validate_rect(gui_handle hwnd, const gui_rect* r) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    // Validation is all or nothing. A rectangle that does not cover the whole invalid box leaves
    // it as it was; null covers it.
    if (!r || (r->left <= w->invalid.left && r->top <= w->invalid.top &&
               r->right >= w->invalid.right && r->bottom >= w->invalid.bottom)) {
        w->has_invalid = false;
        w->erase = false;
    }
    return true;
}

bool gui_update_window(gui_handle hwnd) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    if (w->has_invalid && w->visible && !w->minimised)
        gui_send_message(hwnd, GUI_WM_PAINT, 0, 0);
    return true;
}

gui_handle gui_begin_paint(gui_handle hwnd, gui_rect* paint) {
    gui_window* w = gui_win(hwnd);
    if (!w) return 0;
    *paint = w->has_invalid ? w->invalid : gui_rect{};
    // Buttons are not erased, because the backend draws them whole from their state.
    if (w->has_invalid && w->erase && !w->is_button) gui_be->erase(*w, w->invalid);
    // Validated before the program draws, so anything invalidated during the painting stays due
    // for another request.
    w->has_invalid = false;
    w->erase = false;
    return dc_new(hwnd, false);
}

// Releases every window context of this window, including those from gui_get_dc, so none of them
// may be used after the paint ends.
void gui_end_paint(gui_handle hwnd) {
    for (auto& d : dcs)
        if (d.live && d.window == hwnd && !d.printer) d.live = false;
}

gui_handle gui_get_dc(gui_handle hwnd) { return gui_win(hwnd) ? dc_new(hwnd, false) : 0; }

void gui_release_dc(gui_handle, gui_handle dc) {
    if (gui_dc* d = dc_at(dc); d && !d->printer) d->live = false;
}

gui_colour gui_set_text_color(gui_handle dc, gui_colour c) {
    gui_dc* d = dc_at(dc);
    if (!d) return 0;
    gui_colour old = d->fg;
    d->fg = c;
    return old;
}

gui_colour gui_set_bk_color(gui_handle dc, gui_colour c) {
    gui_dc* d = dc_at(dc);
    if (!d) return 0;
    gui_colour old = d->bg;
    d->bg = c;
    return old;
}

void gui_set_bk_opaque(gui_handle dc, bool opaque) {
    if (gui_dc* d = dc_at(dc)) d->opaque = opaque;
}

bool gui_printer_text(gui_handle dc, int x, int y, const uint8_t* text, int count); // gui_printer.cpp
bool gui_printer_metrics(gui_handle dc, gui_text_metrics* tm);
void gui_printer_release(gui_handle dc);

bool gui_text_out(gui_handle dc, int x, int y, const uint8_t* text, int count) {
    gui_dc* d = dc_at(dc);
    if (!d || count < 0 || (!text && count)) return false;
    // Printer contexts belong to window 0, so they have to branch off before the window lookup,
    // which would refuse them.
    if (d->printer) return gui_printer_text(dc, x, y, text, count);
    gui_window* w = gui_win(d->window);
    if (!w) return false;
    if (count) gui_be->text(*w, x, y, text, count, *d);
    return true;
}

bool gui_get_text_metrics(gui_handle dc, gui_text_metrics* tm) {
    gui_dc* d = dc_at(dc);
    if (!d) return false;
    if (d->printer) return gui_printer_metrics(dc, tm);
    gui_font_metrics(tm);
    return true;
}

// Horizontal movement is ignored. The backend moves the pixels, then the strip left open is
// invalidated for the program to fill.
bool gui_scroll_window(gui_handle hwnd, int, int dy, const gui_rect* scroll, const gui_rect* clp) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    gui_rect r = clip(scroll ? *scroll : client_rect(*w), client_rect(*w));
    if (clp) r = clip(r, *clp);
    if (empty(r) || dy == 0) return true;
    gui_be->scroll(*w, dy, r);
    gui_rect open = r;
    // For a rectangle from 0 to 400, a dy of -16 opens 384 to 400 and a dy of 16 opens 0 to 16. A
    // move by the full height or more keeps no pixels, so the whole rectangle stays open.
    if (std::abs(dy) >= r.bottom - r.top) {
    } else if (dy < 0) {
        open.top = r.bottom + dy;
    } else {
        open.bottom = r.top + dy;
    }
    gui_invalidate_rect(hwnd, &open, true);
    return true;
}

// The context table is shared with the printer.
gui_handle gui_dc_new_printer() { return dc_new(0, true); }
bool gui_dc_is_printer(gui_handle dc) { return dc_at(dc) && dc_at(dc)->printer; }
void gui_dc_free(gui_handle dc) {
    if (gui_dc* d = dc_at(dc)) d->live = false;
}

// ---- caret, cursor, capture -----------------------------------------------------------------

bool gui_create_caret(gui_handle hwnd, int width, int height) {
    if (!gui_win(hwnd)) return false;
    if (gui_caret.owner) gui_destroy_caret();
    gui_caret = gui_caret_state{};
    gui_caret.owner = hwnd;
    gui_caret.w = width;
    gui_caret.h = height;
    gui_be->caret();
    return true;
}

bool gui_destroy_caret() {
    if (!gui_caret.owner) return false;
    // Marked hidden and shown to the backend while the owner is still known, so that it can take
    // the caret off the screen before the state is reset.
    gui_caret.hide = 1;
    gui_be->caret();
    gui_caret = gui_caret_state{};
    return true;
}

bool gui_set_caret_pos(int x, int y) {
    if (!gui_caret.owner) return false;
    gui_caret.x = x;
    gui_caret.y = y;
    gui_be->caret();
    return true;
}

bool gui_show_caret(gui_handle hwnd) {
    if (!gui_caret.owner || (hwnd && hwnd != gui_caret.owner)) return false;
    // The count stops at 0, so extra shows are not saved up, whereas each hide needs a show of its
    // own. A handle of 0 stands for whichever window owns the caret.
    if (gui_caret.hide > 0) gui_caret.hide--;
    gui_be->caret();
    return true;
}

bool gui_hide_caret(gui_handle hwnd) {
    if (!gui_caret.owner || (hwnd && hwnd != gui_caret.owner)) return false;
    gui_caret.hide++;
    gui_be->caret();
    return true;
}

unsigned gui_get_caret_blink_time() { return blink_ms; }
void gui_set_caret_blink_time(unsigned ms) { blink_ms = ms ? ms : 1; }

int gui_set_cursor(int shape) {
    int old = gui_cursor_shape;
    if (shape != GUI_CURSOR_ARROW && shape != GUI_CURSOR_WAIT) return old;
    gui_cursor_shape = shape;
    if (gui_be && shape != old) gui_be->cursor(shape);
    return old;
}

int gui_show_cursor(bool show) { return show ? ++cursor_count : --cursor_count; }

gui_handle gui_set_capture(gui_handle hwnd) {
    gui_handle old = gui_capture_window;
    // A dead handle or 0 leaves the capture as it is; gui_release_capture ends it.
    if (gui_win(hwnd)) gui_capture_window = hwnd;
    return old;
}
void gui_release_capture() { gui_capture_window = 0; }
gui_handle gui_get_capture() { return gui_capture_window; }

bool gui_get_cursor_pos(gui_handle hwnd, int* x, int* y) {
    gui_window* w = gui_win(hwnd);
    if (!w) return false;
    int ox, oy;
    client_origin(*w, &ox, &oy);
    *x = pointer_x - ox;
    *y = pointer_y - oy;
    return true;
}

// ---- input from the backends ----------------------------------------------------------------

void gui_input_key(gui_handle hwnd, uint16_t vk, bool down, bool alt, int chr) {
    // An open menu takes the keyboard: presses go to it, and releases are swallowed.
    if (gui_track.owner) {
        if (down) gui_track_key(vk, chr);
        return;
    }
    gui_handle target = gui_focus ? gui_focus : gui_active;
    if (!target) target = gui_top_level(hwnd);
    if (!gui_win(target)) return;
    // F10 counts as a system key even without Alt, but the Alt flag in lparam is set by Alt alone.
    // The release of Alt+F4 carries 0xE0000001: repeat count 1, the Alt bit and the two release
    // bits.
    bool sys = alt || vk == GUI_VK_F10;
    uint16_t m = down ? (sys ? GUI_WM_SYSKEYDOWN : GUI_WM_KEYDOWN)
                      : (sys ? GUI_WM_SYSKEYUP : GUI_WM_KEYUP);
    uint32_t lp = 1u | (alt ? uint32_t(GUI_KEY_ALT) : 0u) | (down ? 0u : uint32_t(GUI_KEY_UP));
    post(target, m, vk, lp, down ? chr : -1);
}

void gui_input_pointer(gui_handle hwnd, int x, int y) {
    gui_window* w = gui_win(hwnd);
    if (!w) return;
    int ox, oy;
    client_origin(*w, &ox, &oy);
    pointer_x = ox + x;
    pointer_y = oy + y;
}

void gui_input_button(gui_handle hwnd, int button, bool down, int x, int y, bool dbl) {
    if (gui_track.owner) { // a click beside an open menu only closes it
        gui_track_end();
        if (down) return;
    }
    // The pointer is stored against the window under it, before the capture redirects the message.
    // The position is later converted for the target, and may be negative or beyond its edge.
    gui_input_pointer(hwnd, x, y);
    gui_handle target = gui_capture_window ? gui_capture_window : hwnd;
    gui_window* t = gui_win(target);
    if (!t) return;
    if (down && !gui_capture_window && gui_top_level(target) != gui_active)
        gui_set_active_window(target);
    // Activation runs window procedures, which may have destroyed the target.
    if (!gui_win(target)) return;
    static const uint16_t mk[3] = {GUI_MK_LBUTTON, GUI_MK_RBUTTON, GUI_MK_MBUTTON};
    button = std::clamp(button, 0, 2);
    if (down) buttons_held |= mk[button];
    else buttons_held &= uint16_t(~mk[button]);
    // The messages of each button lie three apart, in the order down, up, double click. For the
    // right button, 1, the base is 516, the release 517 and the double click 518.
    uint16_t base = uint16_t(GUI_WM_LBUTTONDOWN + 3 * button);
    uint16_t m = down ? base : uint16_t(base + 1);
    // A class that did not ask for double clicks gets the second press as an ordinary one.
    if (down && dbl && (classes[t->cls].style & GUI_CS_DBLCLKS)) m = uint16_t(base + 2);
    int cx, cy;
    gui_get_cursor_pos(target, &cx, &cy);
    post(target, m, down ? buttons_held | mk[button] : buttons_held, pack_xy(cx, cy));
}

void gui_input_close(gui_handle hwnd) {
    gui_handle top = gui_top_level(hwnd);
    // Posted like any other input, so the program closes the window in its own time or declines.
    if (top) post(top, GUI_WM_CLOSE, 0, 0);
}

void gui_input_minimise(gui_handle hwnd) {
    gui_window* w = gui_win(gui_top_level(hwnd));
    if (!w || w->minimised) return;
    w->minimised = true;
    changed(*w);
    send_size(*w, GUI_SIZE_MINIMIZED);
}

void gui_input_restore(gui_handle hwnd) {
    gui_handle top = gui_top_level(hwnd);
    gui_window* w = gui_win(top);
    if (!w || !w->minimised) return;
    if (gui_send_message(top, GUI_WM_QUERYOPEN, 0, 0) == 0) {
        // The model has not changed, but the backend is told again so that it shows the icon. The
        // lookup is repeated because the handler may have destroyed the window.
        if (gui_win(top)) changed(*gui_win(top)); // the icon stays closed
        return;
    }
    gui_show_window(top, GUI_SW_RESTORE);
}

void gui_input_activate(gui_handle hwnd) {
    gui_window* w = gui_win(gui_top_level(hwnd));
    if (w && w->visible) gui_set_active_window(w->self);
}

// The backend reports a size the window already has on screen, so changed() is not called back. An
// unchanged size is ignored, which keeps an echo of gui_move_window from sending the size message
// twice.
void gui_input_resized(gui_handle hwnd, int width, int height) {
    gui_window* w = gui_win(hwnd);
    if (!w || (w->w == width && w->h == height)) return;
    w->w = width;
    w->h = height;
    send_size(*w, GUI_SIZE_RESTORED);
}

void gui_input_moved(gui_handle hwnd, int x, int y) {
    if (gui_window* w = gui_win(hwnd)) w->x = x, w->y = y;
}

void gui_input_exposed(gui_handle hwnd, const gui_rect& r) { gui_invalidate_rect(hwnd, &r, true); }

void gui_input_control_click(gui_handle control) {
    gui_window* c = gui_win(control);
    if (!c || !c->parent) return;
    // The parent gets the command. The control's handle in the low half of lparam tells it from a
    // command sent by gui_post_command, whose lparam is 0.
    post(c->parent, GUI_WM_COMMAND, c->id, control | uint32_t(GUI_BN_CLICKED) << 16);
}

void gui_input_compacting() {
    for (gui_handle h : gui_top_levels()) post(h, GUI_WM_COMPACTING, 0, 0);
}

void gui_post_command(gui_handle hwnd, uint16_t id) {
    if (gui_win(hwnd)) post(hwnd, GUI_WM_COMMAND, id, 0);
}

namespace {

// The built-in button class: push buttons, check boxes and radio buttons keep their state here;
// the backend draws them from it.
long button_proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    // No null check is needed when called through gui_send_message, which looks the window up
    // first.
    gui_window* w = gui_win(hwnd);
    switch (message) {
    case GUI_BM_GETCHECK: return w->check;
    case GUI_BM_SETCHECK: w->check = wparam ? 1 : 0; changed(*w); return 0;
    // The bits add up: a pushed, checked button with the focus answers 4 + 1 + 8 = 13.
    case GUI_BM_GETSTATE: return (w->pushed ? 4 : 0) | w->check | (w->focused ? 8 : 0);
    case GUI_BM_SETSTATE: w->pushed = wparam != 0; changed(*w); return 0;
    case GUI_WM_SETFOCUS: w->focused = true; changed(*w); return 0;
    case GUI_WM_KILLFOCUS: w->focused = false; changed(*w); return 0;
    case GUI_WM_PAINT: {
        gui_rect r;
        gui_begin_paint(hwnd, &r);
        gui_end_paint(hwnd);
        // The paint request just validates the button; this call is what has the backend draw it.
        if (gui_win(hwnd)) changed(*gui_win(hwnd));
        return 0;
    }
    }
    return gui_def_window_proc(hwnd, message, wparam, lparam);
}

} // namespace
