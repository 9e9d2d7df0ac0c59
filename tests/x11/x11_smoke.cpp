// The x11 backend on a private Xvfb: two windows with coloured cells, a menu bar and a push
// button; a click on the button comes back as its command, a key as its character, and a
// screenshot of the screen shows the colours where the cells are.
#include <gtest/gtest.h> // before the X headers, whose macros clash with it
#include "platform/gui/gui.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The font library keeps a little memory for the life of the process; the leak checker of the
// sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

pid_t xvfb = 0;
std::string display_name;
int cw = 0, ch = 0, bar_h = 0;

struct row_text {
    int row, col;
    std::string text;
    int fg, bg;
};
const gui_colour palette[16] = {
    gui_rgb(0, 0, 0),       gui_rgb(0, 0, 0x88),    gui_rgb(0, 0x88, 0),    gui_rgb(0, 0x88, 0x88),
    gui_rgb(0x88, 0, 0),    gui_rgb(0x88, 0, 0x88), gui_rgb(0x88, 0x88, 0), gui_rgb(255, 255, 255),
    gui_rgb(0xAA, 0xAA, 0xAA), gui_rgb(0, 0, 0xFF), gui_rgb(0, 0xFF, 0),    gui_rgb(0, 0xFF, 0xFF),
    gui_rgb(0xFF, 0, 0),    gui_rgb(0xFF, 0, 0xFF), gui_rgb(0xFF, 0xFF, 0), gui_rgb(255, 255, 255)};

std::vector<std::pair<gui_handle, row_text>> contents;
std::vector<gui_msg> commands, chars, sizes;

long proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    if (message == GUI_WM_PAINT) {
        gui_rect r;
        gui_handle dc = gui_begin_paint(hwnd, &r);
        for (auto& [w, t] : contents) {
            if (w != hwnd) continue;
            gui_set_text_color(dc, palette[t.fg]);
            gui_set_bk_color(dc, palette[t.bg]);
            gui_text_out(dc, t.col * cw, t.row * ch, reinterpret_cast<const uint8_t*>(t.text.data()),
                         int(t.text.size()));
        }
        gui_end_paint(hwnd);
        return 0;
    }
    gui_msg m;
    m.hwnd = hwnd, m.message = message, m.wparam = wparam, m.lparam = lparam;
    if (message == GUI_WM_COMMAND) commands.push_back(m);
    if (message == GUI_WM_CHAR) chars.push_back(m);
    if (message == GUI_WM_SIZE) sizes.push_back(m);
    return gui_def_window_proc(hwnd, message, wparam, lparam);
}

// Dispatches messages until the condition holds or two seconds pass.
template <class F> bool pump_until(F done, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        gui_msg m;
        while (gui_peek_message(&m, true)) {
            gui_translate_message(&m);
            gui_dispatch_message(&m);
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t a = 0; a <= dirs.size();) {
        size_t b = dirs.find(':', a);
        std::string p = dirs.substr(a, b == std::string::npos ? std::string::npos : b - a) + "/" + name;
        if (access(p.c_str(), X_OK) == 0) return p;
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return {};
}

void send_key(Display* d, Window w, KeySym sym, unsigned state) {
    XEvent k{};
    k.xkey.type = KeyPress;
    k.xkey.display = d;
    k.xkey.window = w;
    k.xkey.keycode = XKeysymToKeycode(d, sym);
    k.xkey.state = state;
    k.xkey.same_screen = True;
    XSendEvent(d, w, True, KeyPressMask, &k);
    XFlush(d);
}

void write_ppm(Display* d, const char* path) {
    XImage* shot = XGetImage(d, DefaultRootWindow(d), 0, 0, 800, 600, AllPlanes, ZPixmap);
    FILE* f = std::fopen(path, "wb");
    std::fprintf(f, "P6\n800 600\n255\n");
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            unsigned p = unsigned(XGetPixel(shot, x, y));
            std::fputc(int(p >> 16 & 255), f), std::fputc(int(p >> 8 & 255), f), std::fputc(int(p & 255), f);
        }
    std::fclose(f);
    XDestroyImage(shot);
}

unsigned screen_pixel(Display* d, int x, int y) {
    XImage* one = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned p = unsigned(XGetPixel(one, 0, 0) & 0xFFFFFF);
    XDestroyImage(one);
    return p;
}

Window find_named(Display* d, Window under, const char* name) {
    Window r, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(d, under, &r, &parent, &kids, &n);
    Window found = 0;
    for (unsigned i = 0; i < n && !found; i++) {
        char* got = nullptr;
        if (XFetchName(d, kids[i], &got) && got && std::strcmp(got, name) == 0) found = kids[i];
        if (got) XFree(got);
    }
    if (kids) XFree(kids);
    return found;
}

Window first_child(Display* d, Window w) {
    Window r, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(d, w, &r, &parent, &kids, &n);
    Window c = n ? kids[0] : 0;
    if (kids) XFree(kids);
    return c;
}

class X11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string prog = find_program("Xvfb");
        if (prog.empty()) return;
        // Xvfb picks a free display itself and writes its number to the pipe; -noreset keeps it
        // from restarting (and refusing connections) when the last client of a test goes.
        int fds[2];
        if (pipe(fds) != 0) return;
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::string fd = std::to_string(fds[1]);
            execl(prog.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            waitpid(xvfb, nullptr, 0);
            xvfb = 0;
            return;
        }
        display_name = ":" + number;
        setenv("DISPLAY", display_name.c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (xvfb) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
            xvfb = 0;
        }
    }
    void SetUp() override {
        if (find_program("Xvfb").empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it): the X11 test is skipped";
        ASSERT_NE(xvfb, 0) << "Xvfb did not start";
        ASSERT_TRUE(gui_open_backend("x11")) << "no x11 backend on " << display_name;
    }
    void TearDown() override { gui_close(); }
};

} // namespace

TEST_F(X11, WindowsShowColouredCellsAndAButtonReportsItsClick) {
    gui_class c;
    c.name = "Quax";
    c.style = GUI_CS_HREDRAW | GUI_CS_VREDRAW;
    c.proc = proc;
    gui_register_class(c);
    gui_text_metrics tm;
    gui_font_metrics(&tm);
    cw = tm.ave_char_width;
    ch = tm.height + tm.external_leading + 2;
    bar_h = gui_system_metric(GUI_SM_CYMENU);
    ASSERT_GT(cw, 4);
    EXPECT_EQ(gui_previous_instance(), 0); // the first instance on this display

    gui_handle bar = gui_create_menu(), file = gui_create_menu();
    gui_append_menu(file, GUI_MF_STRING, 1, "&Open\tF4");
    gui_append_menu(file, GUI_MF_SEPARATOR, 0, "");
    gui_append_menu(file, GUI_MF_STRING, 2, "E&xit\tAlt-X");
    gui_append_menu(bar, GUI_MF_POPUP, file, "&File");
    gui_handle a = gui_create_window("Quax", "Controls", GUI_WS_CAPTION, 10, 10, 40 * cw,
                                     10 * ch + bar_h, 0, bar, 0);
    gui_handle b = gui_create_window("Quax", "Second \xDB", GUI_WS_CAPTION, 10 + 42 * cw, 10,
                                     20 * cw, 5 * ch, 0, 0, 0);
    ASSERT_TRUE(a && b);
    contents = {{a, {0, 0, " Quax on X11 \xB3 cells ", 15, 1}},
                {a, {2, 2, "yellow on red", 14, 4}},
                {a, {3, 2, "\xC9\xCD\xCD\xBB box", 0, 7}},
                {b, {1, 1, "green on black", 10, 0}}};
    gui_handle ok = gui_create_window("button", "&Ok", GUI_WS_CHILD | GUI_WS_VISIBLE | GUI_BS_DEFPUSHBUTTON,
                                      2 * cw, 6 * ch - ch / 2, 8 * cw, 2 * ch, a, 0, 100);
    ASSERT_NE(ok, 0);
    gui_show_window(b, GUI_SW_SHOWNORMAL);
    gui_show_window(a, GUI_SW_SHOWNORMAL);
    gui_create_caret(a, cw, 2);
    gui_set_caret_pos(2 * cw, 3 * ch - 3);
    gui_show_caret(a);

    Display* d = XOpenDisplay(display_name.c_str());
    ASSERT_NE(d, nullptr);
    Window root = DefaultRootWindow(d);
    Window wa = 0, button = 0;
    ASSERT_TRUE(pump_until([&] {
        wa = find_named(d, root, "Controls");
        XWindowAttributes at{};
        return wa && XGetWindowAttributes(d, wa, &at) && at.map_state == IsViewable;
    }));
    // Both windows have painted when their first cells show their colours.
    ASSERT_TRUE(pump_until([&] {
        return screen_pixel(d, 11, 10 + bar_h + 1) == 0x000088u &&
               screen_pixel(d, 10 + 44 * cw, 10 + ch + 1) == 0x000000u;
    }));
    button = first_child(d, wa);
    ASSERT_NE(button, 0u);

    // Click the button: press and release inside it.
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = d;
        e.xbutton.window = button;
        e.xbutton.button = Button1;
        e.xbutton.x = 5, e.xbutton.y = 5;
        e.xbutton.same_screen = True;
        XSendEvent(d, button, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    // And type a key in the window.
    send_key(d, wa, XK_q, 0);
    ASSERT_TRUE(pump_until([] { return !commands.empty() && !chars.empty(); }));
    EXPECT_EQ(commands[0].hwnd, a);
    EXPECT_EQ(commands[0].wparam, 100);
    EXPECT_EQ(commands[0].lparam & 0xFFFF, ok);
    EXPECT_EQ(chars[0].wparam, 'q');

    XImage* shot = XGetImage(d, root, 0, 0, 800, 600, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    auto rgb = [&](int x, int y) { return unsigned(XGetPixel(shot, x, y) & 0xFFFFFF); };
    auto cell = [&](int row, int col) { return rgb(10 + col * cw + 1, 10 + bar_h + row * ch + 1); };
    if (const char* out = std::getenv("QUAX_SCREENSHOT")) write_ppm(d, out);
    EXPECT_EQ(cell(0, 0), 0x000088u);                     // blue background
    EXPECT_EQ(cell(2, 2), 0x880000u);                     // red background
    EXPECT_EQ(cell(4, 30), 0xFFFFFFu);                    // the white class background
    EXPECT_EQ(rgb(10 + cw, 10 + bar_h + ch - 1), 0xFFFFFFu); // the line gap between rows
    EXPECT_EQ(rgb(12, 12), 0xC0C0C0u);                    // the menu bar
    EXPECT_EQ(rgb(10 + 6 * cw, 10 + bar_h + 6 * ch - ch / 2 + 3), 0xC0C0C0u); // the button face
    EXPECT_EQ(rgb(10 + 42 * cw + 2 * cw, 10 + ch + 1), 0x000000u); // the second window's cells
    int green = 0;
    for (int x = 0; x < 14 * cw; x++)
        for (int y = 0; y < ch; y++)
            if (rgb(10 + 42 * cw + cw + x, 10 + ch + y) == 0x00FF00u) green++;
    EXPECT_GT(green, 20); // green glyphs were drawn
    XDestroyImage(shot);

    // Pixels the server loses are asked for again and painted from the program's cells.
    XClearArea(d, wa, 0, 0, 0, 0, True);
    XFlush(d);
    ASSERT_TRUE(pump_until([&] { return screen_pixel(d, 11, 10 + bar_h + 1) == 0x000088u; }));

    // A new size from outside is reported with the client size.
    sizes.clear();
    XResizeWindow(d, wa, 30 * cw, 6 * ch + bar_h);
    XFlush(d);
    ASSERT_TRUE(pump_until([] { return !sizes.empty(); }));
    EXPECT_EQ(sizes.back().lparam, uint32_t(30 * cw) | uint32_t(6 * ch) << 16);
    gui_move_window(a, 10, 10, 40 * cw, 10 * ch + bar_h, true);

    // Alt and the hot letter open the pop-up over the cells; Down passes the separator.
    send_key(d, wa, XK_f, Mod1Mask);
    ASSERT_TRUE(pump_until([&] { return screen_pixel(d, 10 + cw, 10 + bar_h + 4) == 0x000080u; }));
    shot = XGetImage(d, root, 0, 0, 800, 600, AllPlanes, ZPixmap);
    EXPECT_EQ(rgb(10 + cw, 10 + bar_h + 4), 0x000080u); // its first item, highlighted
    EXPECT_EQ(rgb(10 + cw, 10 + bar_h + (ch - 2) + 16), 0xC0C0C0u); // its face, by "Exit"
    XDestroyImage(shot);
    if (const char* out = std::getenv("QUAX_SCREENSHOT")) write_ppm(d, (std::string(out) + ".menu").c_str());
    commands.clear();
    send_key(d, wa, XK_Down, 0);
    send_key(d, wa, XK_Return, 0);
    ASSERT_TRUE(pump_until([] { return !commands.empty(); }));
    EXPECT_EQ(commands[0].wparam, 2);
    EXPECT_EQ(commands[0].lparam, 0u);

    // Closing by the window manager's button arrives as a close request; the window stays.
    XEvent cm{};
    cm.xclient.type = ClientMessage;
    cm.xclient.window = wa;
    cm.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    cm.xclient.format = 32;
    cm.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, wa, False, NoEventMask, &cm);
    XFlush(d);
    bool closed = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!closed && std::chrono::steady_clock::now() < end) {
        gui_msg m;
        if (gui_peek_message(&m, true)) {
            closed = m.message == GUI_WM_CLOSE && m.hwnd == a;
            if (m.message != GUI_WM_CLOSE) gui_dispatch_message(&m);
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(gui_is_window(a));
    XCloseDisplay(d);
}

TEST_F(X11, AMessageBoxIsADialogAnsweredByItsKeys) {
    // A helper process plays the user: it waits for the dialog, looks at it and presses keys.
    pid_t user = fork();
    if (user == 0) {
        Display* d = XOpenDisplay(display_name.c_str());
        Window box = 0;
        for (int i = 0; i < 200 && !box; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            box = find_named(d, DefaultRootWindow(d), "Question");
            XWindowAttributes at{};
            if (box && (!XGetWindowAttributes(d, box, &at) || at.map_state != IsViewable)) box = 0;
        }
        if (!box) _exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (const char* out = std::getenv("QUAX_SCREENSHOT")) write_ppm(d, (std::string(out) + ".box").c_str());
        send_key(d, box, XK_Tab, 0);    // from Yes to No
        send_key(d, box, XK_Escape, 0); // nothing: the box has no Cancel
        send_key(d, box, XK_Return, 0);
        XCloseDisplay(d);
        _exit(0);
    }
    int answer = gui_message_box(0, "Delete this method?\nIt has 12 lines.", "Question",
                                 GUI_MB_YESNO | GUI_MB_ICONQUESTION);
    int status = 0;
    waitpid(user, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the dialog did not appear";
    EXPECT_EQ(answer, GUI_ID_NO);
}
