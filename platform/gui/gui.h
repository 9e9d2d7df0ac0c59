// The window system of quaxwin: top-level windows drawn in a fixed-pitch cell font, the caret,
// mouse cursors and capture, native menu bars with pop-ups, child push buttons, check boxes and
// radio buttons, message boxes, the message queue with one window procedure per class, profile
// strings, the printer (pages to a file), sound (silent) and starting programs.
//
// The model is the classic one of a message-driven window system: handles, messages with two
// parameters, a queue that the program pumps, paint requests for invalid rectangles, device
// contexts for text. Only window/win/ calls it. Two backends serve it: "x11" (real windows) and
// "headless" (tests and scripts, see gui_headless.h). QUAX_DISPLAY=headless|x11 chooses; without
// it, x11 when $DISPLAY is set and a connection opens, else headless.
//
// Text inside the system is code page 437 bytes; the backends convert it to Unicode for drawing.
// Coordinates: a top-level window's position is in screen pixels, a child's in its parent's client
// pixels; the client area of a top-level window begins below its menu bar. There is no frame
// around the client area (the frame and the caption belong to the host), so the frame metrics are
// 0 and the caption metric 1: 2 * frame + caption - 1 is 0.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

using gui_handle = uint16_t; // a window, a menu or a device context; 0 is none
using gui_colour = uint32_t; // 0x00BBGGRR; bits 24-28 may carry a palette tag (gui_palette_colour)

struct gui_rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct gui_msg {
    gui_handle hwnd = 0;
    uint16_t message = 0;
    uint16_t wparam = 0;
    uint32_t lparam = 0;
    uint32_t time = 0; // milliseconds of the queue's clock
    int32_t chr = -1;  // key messages: the character the key makes (gui_translate_message)
};

using gui_proc = long (*)(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);

// Messages. The numbers are this layer's own.
enum : uint16_t {
    GUI_WM_CREATE = 1,
    GUI_WM_DESTROY = 2,
    GUI_WM_SIZE = 5,       // wparam: GUI_SIZE_*; lparam: client width | height << 16
    GUI_WM_ACTIVATE = 6,   // wparam: 0 inactive, 1 active; lparam: other window | minimised << 16
    GUI_WM_SETFOCUS = 7,   // wparam: the window that lost the focus
    GUI_WM_KILLFOCUS = 8,  // wparam: the window that gains it
    GUI_WM_PAINT = 15,
    GUI_WM_CLOSE = 16,
    GUI_WM_QUIT = 18,
    GUI_WM_QUERYOPEN = 19, // an icon is about to be opened; answer 0 to keep it closed
    GUI_WM_COMPACTING = 65,
    GUI_WM_KEYDOWN = 256,  // wparam: virtual key; lparam: repeat count | GUI_KEY_ALT | GUI_KEY_UP
    GUI_WM_KEYUP = 257,
    GUI_WM_CHAR = 258,     // wparam: the code page 437 character
    GUI_WM_SYSKEYDOWN = 260, // the same with Alt held (or F10)
    GUI_WM_SYSKEYUP = 261,
    GUI_WM_SYSCHAR = 262,
    GUI_WM_COMMAND = 273,  // wparam: menu or control id; lparam: control handle | notification << 16
    GUI_WM_LBUTTONDOWN = 513, // wparam: GUI_MK_* buttons; lparam: client x | y << 16
    GUI_WM_LBUTTONUP = 514,
    GUI_WM_LBUTTONDBLCLK = 515,
    GUI_WM_RBUTTONDOWN = 516,
    GUI_WM_RBUTTONUP = 517,
    GUI_WM_RBUTTONDBLCLK = 518,
    GUI_WM_MBUTTONDOWN = 519,
    GUI_WM_MBUTTONUP = 520,
    GUI_WM_MBUTTONDBLCLK = 521,
    GUI_BM_GETCHECK = 1024,
    GUI_BM_SETCHECK = 1025, // wparam: 0 clear, 1 checked
    GUI_BM_GETSTATE = 1026,
    GUI_BM_SETSTATE = 1027, // wparam: 1 shown pushed, 0 released
};

enum : uint32_t {
    GUI_KEY_ALT = 1u << 29, // key message lparam: Alt was down
    GUI_KEY_UP = 3u << 30,  // key message lparam: a release
};
enum : uint16_t { GUI_SIZE_RESTORED = 0, GUI_SIZE_MINIMIZED = 1, GUI_SIZE_MAXIMIZED = 2 };
enum : uint16_t { GUI_MK_LBUTTON = 1, GUI_MK_RBUTTON = 2, GUI_MK_SHIFT = 4, GUI_MK_CONTROL = 8,
                  GUI_MK_MBUTTON = 0x10 };
enum : uint16_t { GUI_BN_CLICKED = 0 };

// Virtual keys.
enum : uint16_t {
    GUI_VK_LBUTTON = 1, GUI_VK_RBUTTON = 2, GUI_VK_CANCEL = 3, GUI_VK_MBUTTON = 4,
    GUI_VK_BACK = 8, GUI_VK_TAB = 9, GUI_VK_RETURN = 13, GUI_VK_SHIFT = 16, GUI_VK_CONTROL = 17,
    GUI_VK_MENU = 18, GUI_VK_PAUSE = 19, GUI_VK_CAPITAL = 20, GUI_VK_ESCAPE = 27,
    GUI_VK_SPACE = 32, GUI_VK_PRIOR = 33, GUI_VK_NEXT = 34, GUI_VK_END = 35, GUI_VK_HOME = 36,
    GUI_VK_LEFT = 37, GUI_VK_UP = 38, GUI_VK_RIGHT = 39, GUI_VK_DOWN = 40, GUI_VK_INSERT = 45,
    GUI_VK_DELETE = 46, GUI_VK_HELP = 47, // '0'..'9' are 48..57, 'A'..'Z' 65..90
    GUI_VK_NUMPAD0 = 96, GUI_VK_MULTIPLY = 106, GUI_VK_ADD = 107, GUI_VK_SUBTRACT = 109,
    GUI_VK_DECIMAL = 110, GUI_VK_DIVIDE = 111, GUI_VK_F1 = 112, GUI_VK_F4 = 115, GUI_VK_F10 = 121,
    GUI_VK_F11 = 122, GUI_VK_F12 = 123, GUI_VK_NUMLOCK = 144, GUI_VK_OEM = 186,
};

// Window styles, class styles, show commands.
enum : uint32_t {
    GUI_WS_CHILD = 0x40000000, GUI_WS_VISIBLE = 0x10000000, GUI_WS_CAPTION = 0x00C00000,
    GUI_WS_SYSMENU = 0x00080000, GUI_WS_THICKFRAME = 0x00040000, GUI_WS_MINIMIZEBOX = 0x00020000,
    GUI_WS_OVERLAPPEDWINDOW = 0x00CF0000,
    GUI_BS_PUSHBUTTON = 0, GUI_BS_DEFPUSHBUTTON = 1, GUI_BS_CHECKBOX = 2, GUI_BS_RADIOBUTTON = 4,
};
enum : uint16_t { GUI_CS_VREDRAW = 1, GUI_CS_HREDRAW = 2, GUI_CS_DBLCLKS = 8, GUI_CS_CLASSDC = 0x40 };
enum : int {
    GUI_SW_HIDE = 0, GUI_SW_SHOWNORMAL = 1, GUI_SW_SHOWMINIMIZED = 2, GUI_SW_SHOW = 5,
    GUI_SW_MINIMIZE = 6, GUI_SW_SHOWMINNOACTIVE = 7, GUI_SW_RESTORE = 9,
};

// System metrics.
enum : int { GUI_SM_CXSCREEN = 0, GUI_SM_CYSCREEN = 1, GUI_SM_CYCAPTION = 4, GUI_SM_CXFRAME = 32,
             GUI_SM_CYFRAME = 33, GUI_SM_CYMENU = 15 };

// Menus.
enum : uint16_t { GUI_MF_STRING = 0, GUI_MF_POPUP = 0x10, GUI_MF_SEPARATOR = 0x800 };

// Mouse cursors.
enum : int { GUI_CURSOR_ARROW = 1, GUI_CURSOR_WAIT = 2 };

// Message boxes: one button set, an icon, the default button; the answer is a GUI_ID_*.
enum : uint16_t {
    GUI_MB_OK = 0, GUI_MB_OKCANCEL = 1, GUI_MB_YESNOCANCEL = 3, GUI_MB_YESNO = 4,
    GUI_MB_ICONSTOP = 0x10, GUI_MB_ICONQUESTION = 0x20, GUI_MB_ICONEXCLAMATION = 0x30,
    GUI_MB_ICONINFORMATION = 0x40, GUI_MB_DEFBUTTON2 = 0x100,
};
enum : int { GUI_ID_OK = 1, GUI_ID_CANCEL = 2, GUI_ID_YES = 6, GUI_ID_NO = 7 };

// Printer: device capabilities and escapes.
enum : int { GUI_HORZRES = 8, GUI_VERTRES = 10 };
enum : int { GUI_NEWFRAME = 1, GUI_SETABORTPROC = 9, GUI_STARTDOC = 10, GUI_ENDDOC = 11 };
using gui_abort_proc = int (*)(gui_handle dc, int code);

struct gui_text_metrics {
    int height = 0;           // ascent + descent of the font, pixels
    int ascent = 0;
    int external_leading = 0;
    int ave_char_width = 0;   // the cell width: the font has a fixed pitch
};

struct gui_class {
    const char* name = nullptr; // the system's windows use one class; "button" is built in
    uint16_t style = 0;         // GUI_CS_*
    gui_proc proc = nullptr;
};

// ---- start and end --------------------------------------------------------------------------
// Opens the backend named by QUAX_DISPLAY ("headless" or "x11"; false when that one cannot open),
// else x11 when $DISPLAY is set and a connection opens, else headless. A second call does nothing. gui_close ends the backend, writes the headless screen dump (QUAX_SCREEN)
// and destroys every window.
bool gui_open();
bool gui_open_backend(std::string_view name); // "x11" or "headless"; false when it cannot open
void gui_close();
const char* gui_backend_name(); // "x11", "headless", or "" before gui_open
bool gui_register_class(const gui_class& cls);
int gui_system_metric(int which);
void gui_font_metrics(gui_text_metrics* tm); // the cell font (the system's fixed OEM font)

// ---- windows --------------------------------------------------------------------------------
// Creating a window sends GUI_WM_CREATE before the handle is returned. A child of class "button"
// takes the low byte of the style as its kind (GUI_BS_*) and the text as its label.
gui_handle gui_create_window(const char* class_name, std::string_view title, uint32_t style,
                             int x, int y, int width, int height, gui_handle parent,
                             gui_handle menu, uint16_t id);
bool gui_destroy_window(gui_handle hwnd); // sends GUI_WM_DESTROY; children go with it
bool gui_is_window(gui_handle hwnd);
bool gui_show_window(gui_handle hwnd, int command); // GUI_SW_*; answers whether it was visible
bool gui_move_window(gui_handle hwnd, int x, int y, int width, int height, bool repaint);
bool gui_get_window_rect(gui_handle hwnd, gui_rect* r); // outer rectangle, screen pixels
bool gui_get_client_rect(gui_handle hwnd, gui_rect* r); // 0, 0, client width, client height
bool gui_set_window_text(gui_handle hwnd, std::string_view text);
std::string gui_get_window_text(gui_handle hwnd);
gui_handle gui_set_active_window(gui_handle hwnd); // answers the window that was active
gui_handle gui_get_active_window();
gui_handle gui_set_focus(gui_handle hwnd); // answers the window that had the focus
gui_handle gui_get_focus();
bool gui_is_iconic(gui_handle hwnd);
bool gui_is_visible(gui_handle hwnd);
gui_handle gui_get_parent(gui_handle hwnd);
uint16_t gui_get_id(gui_handle hwnd);

// ---- messages -------------------------------------------------------------------------------
// The queue: posted messages and input in the order they came, then a paint request for each
// window with an invalid rectangle. gui_peek_message never waits; gui_get_message waits and
// answers false for GUI_WM_QUIT.
bool gui_peek_message(gui_msg* msg, bool remove);
bool gui_get_message(gui_msg* msg);
bool gui_translate_message(const gui_msg* msg); // a key down that makes a character posts it
long gui_dispatch_message(const gui_msg* msg);
bool gui_post_message(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
long gui_send_message(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
void gui_post_quit_message(int code);
long gui_def_window_proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
uint32_t gui_message_time(); // the clock of the queue, milliseconds
// Whether the pumps to come wait for the user (a key wait, a poll for keys) or only dispatch
// what is waiting (showing or closing a window). A scripted user acts only while the program
// waits for it, so that it sees what the program has shown by then. Answers the setting before,
// to be put back; it starts on, and a blocking wait always waits for the user.
bool gui_set_awaiting_user(bool on);

// ---- painting and text ----------------------------------------------------------------------
// A device context of a window draws in its client area. gui_begin_paint answers one whose
// paint rectangle is the invalid part (erased to the class background, white), and validates it.
bool gui_invalidate_rect(gui_handle hwnd, const gui_rect* r, bool erase); // null: whole client
bool gui_validate_rect(gui_handle hwnd, const gui_rect* r);
bool gui_update_window(gui_handle hwnd); // sends the paint request now when one is due
gui_handle gui_begin_paint(gui_handle hwnd, gui_rect* paint);
void gui_end_paint(gui_handle hwnd);
gui_handle gui_get_dc(gui_handle hwnd);
void gui_release_dc(gui_handle hwnd, gui_handle dc);
gui_colour gui_set_text_color(gui_handle dc, gui_colour c); // answers the previous colour
gui_colour gui_set_bk_color(gui_handle dc, gui_colour c);
void gui_set_bk_opaque(gui_handle dc, bool opaque); // opaque: text cells fill their background
bool gui_text_out(gui_handle dc, int x, int y, const uint8_t* text, int count);
bool gui_get_text_metrics(gui_handle dc, gui_text_metrics* tm);
// Moves the pixels of the rectangle (the whole client area when null) by dy, clipped to it; the
// uncovered part becomes invalid.
bool gui_scroll_window(gui_handle hwnd, int dx, int dy, const gui_rect* scroll, const gui_rect* clip);
constexpr gui_colour gui_rgb(int r, int g, int b) {
    return gui_colour(r & 0xFF) | gui_colour(g & 0xFF) << 8 | gui_colour(b & 0xFF) << 16;
}
// A colour that also names its entry in the display's 16-colour table, so the headless screen
// dump can show the attribute that drew it (two entries may share one RGB value).
constexpr gui_colour gui_palette_colour(int index, gui_colour rgb) {
    return (rgb & 0xFFFFFF) | gui_colour(0x10 | (index & 15)) << 24;
}

// ---- caret, mouse cursor, capture ----------------------------------------------------------
// One caret: it belongs to one window, starts hidden, and is shown while its hide count is 0.
bool gui_create_caret(gui_handle hwnd, int width, int height);
bool gui_destroy_caret();
bool gui_set_caret_pos(int x, int y); // client pixels of the caret's window
bool gui_show_caret(gui_handle hwnd);
bool gui_hide_caret(gui_handle hwnd);
unsigned gui_get_caret_blink_time();
void gui_set_caret_blink_time(unsigned ms);
int gui_set_cursor(int shape); // GUI_CURSOR_*; answers the previous shape
int gui_show_cursor(bool show); // answers the display count
gui_handle gui_set_capture(gui_handle hwnd);
void gui_release_capture();
gui_handle gui_get_capture();
bool gui_get_cursor_pos(gui_handle hwnd, int* x, int* y); // the pointer in the window's client pixels

// ---- menus ----------------------------------------------------------------------------------
// Labels mark their hot letter with "&"; a TAB starts the shortcut column.
gui_handle gui_create_menu();
bool gui_append_menu(gui_handle menu, uint16_t flags, uint16_t id_or_popup, std::string_view text);
bool gui_destroy_menu(gui_handle menu); // with its pop-ups
gui_handle gui_get_menu(gui_handle hwnd);
bool gui_draw_menu_bar(gui_handle hwnd);
int gui_menu_item_count(gui_handle menu);
bool gui_menu_item(gui_handle menu, int index, uint16_t* flags, uint16_t* id_or_popup, std::string* text);

// ---- message boxes, profile strings, printer, sound, programs ------------------------------
// A dialog with the caption, the text (lines split at "\n") and the buttons of the type; waits for
// the answer (a click, Enter for the default button, Esc for Cancel, a hot letter).
int gui_message_box(gui_handle owner, std::string_view text, std::string_view caption, uint16_t type);

// Profile strings from the system's own WIN.INI: the file named by QUAX_WININI, else "win.ini" in
// the directory the program started in. A null key gives every key of the section, each ended by
// a zero byte, with one more zero at the end. Answers the bytes copied (zeros within a key list
// counted, the last one not).
int gui_get_profile_string(const char* section, const char* key, const char* fallback, char* out,
                           int size);
std::string gui_wininit_path();   // the file profile strings come from
std::string gui_start_directory(); // the working directory the program started in

// The printer writes pages of text to the file named by QUAX_PRINTER, else "printer.prn" in the
// start directory (emptied by the first document of a run). A context opens for any three
// non-empty names while that file can be written. Text lands at line y / line height, column x / character width; each page ends
// with a form feed line.
gui_handle gui_create_dc(const char* driver, const char* device, const char* output);
bool gui_delete_dc(gui_handle dc);
int gui_get_device_caps(gui_handle dc, int index);
int gui_escape(gui_handle dc, int escape, int count, const void* in, void* out);
std::string gui_printer_file(); // the path the printer writes

// Sound: silent. Durations are milliseconds; gui_wait_sound_state waits for the queued notes on
// the system's clock (the virtual clock of a headless run moves on at once).
int gui_open_sound();
int gui_set_voice_sound(int voice, uint32_t frequency, int duration);
int gui_start_sound();
int gui_wait_sound_state(int state);
int gui_stop_sound();
void gui_close_sound();
uint64_t gui_sound_waited(); // milliseconds waited for notes so far

// Starts a program through /bin/sh -c without waiting for it; above 32 when it started, else an
// error code (2: the shell could not be started).
int gui_exec(std::string_view command, int show);

// The handle of an instance of the program that already runs on the same display, 0 when this is
// the first (always 0 headless). gui_instance_lock takes the lock that marks an instance.
gui_handle gui_previous_instance();
bool gui_instance_lock(const std::string& path);

// Code page 437 and Unicode, for the backends and the key decoder.
char32_t gui_cp437_to_unicode(uint8_t c);
int gui_unicode_to_cp437(char32_t u); // -1 when code page 437 has no such character
std::string gui_cp437_to_utf8(std::string_view text);
