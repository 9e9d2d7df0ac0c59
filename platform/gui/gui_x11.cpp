// The x11 backend: every top-level window is an X window whose caption and close button belong
// to the window manager; the menu bar is a strip drawn at the top of it, its pop-ups are
// override-redirect windows, push buttons, check boxes and radio buttons are child windows that
// this file draws, and message boxes are dialog windows with their own event loop. Text is drawn
// by Xft in DejaVu Sans Mono, one glyph a cell, from code page 437 turned into Unicode.
#ifdef QUAX_HAVE_X11
#include "platform/gui/gui_model.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xft/Xft.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <poll.h>

namespace {

// The connection and everything obtained through it. x_open fills these in and x_close gives them
// back, so the functions below may run only between the two. gc is shared by the plain Xlib
// drawing, which sets the foreground anew before it draws, because any call to line() in between
// changes it.
Display* dpy = nullptr;
int scr = 0;
Window root = 0;
Visual* visual = nullptr;
Colormap cmap = 0;
XftFont* font = nullptr;
int cw = 8, fh = 16, ascent = 12, menu_h = 22;
Atom wm_protocols, wm_delete, net_wm_name, utf8_string;
Cursor cursor_arrow = 0, cursor_wait = 0;
GC gc = nullptr, xor_gc = nullptr;
// Colours already allocated, by their 24-bit value. A std::map never moves its nodes, so a pointer
// handed out by colour() stays good until x_close empties the map.
std::map<gui_colour, XftColor> colours;
// Top-level windows and controls map to their own handle, but a menu pop-up maps to the window
// that owns the menu. Event code therefore has to look through popups before it treats the event
// as one for that window.
std::map<Window, gui_handle> by_window;
// Entry i shows gui_track.open[i]. The two can differ in length from a change of gui_track until
// show_menus has run.
std::vector<Window> popups; // one per open pop-up level
Window caret_window = 0;
// The rectangle last inverted, in pixels of the X window with the menu bar counted in. Erasing has
// to hit exactly these pixels, even when gui_caret has moved on since.
gui_rect caret_drawn{};
bool caret_on = false;
std::chrono::steady_clock::time_point caret_flip;
Time last_press_time = 0;
Window last_press_window = 0;
unsigned last_press_button = 0;
// The button that took the left press. Only a release that finds its own handle here can become a
// click.
gui_handle pressed_control = 0;

const gui_colour white = gui_rgb(255, 255, 255), black = 0, face = gui_rgb(0xC0, 0xC0, 0xC0),
                 shadow = gui_rgb(0x80, 0x80, 0x80), highlight = gui_rgb(0, 0, 0x80);

// What the backend keeps for each window, hung on gui_window::host from x_created to x_destroyed.
// It holds the state last sent to X or reported by it, and x_changed compares the model with it to
// send only the differences.
struct xwin {
    Window win = 0;
    XftDraw* draw = nullptr;
    int x = -1, y = -1, w = -1, h = -1;
    // Turning a window into an icon leaves mapped as it was and sets iconic, so x_changed knows
    // that such a window must be mapped again to come back.
    bool mapped = false, iconic = false;
    std::string title;
};

xwin* host(gui_window& w) { return static_cast<xwin*>(w.host); }

XftColor* colour(gui_colour c) {
    // Dropping the top byte keeps one colour from getting two entries. Red is the low byte, and
    // the factor 257 below spreads 8 bits over 16: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
    c &= 0xFFFFFF;
    auto it = colours.find(c);
    if (it != colours.end()) return &it->second;
    XRenderColor rc{uint16_t((c & 0xFF) * 257), uint16_t((c >> 8 & 0xFF) * 257),
                    uint16_t((c >> 16 & 0xFF) * 257), 0xFFFF};
    XftColor xc{};
    XftColorAllocValue(dpy, visual, cmap, &rc, &xc);
    return &colours.emplace(c, xc).first->second;
}

void fill(XftDraw* d, gui_colour c, int x, int y, int w, int h) {
    // A negative size would turn into a huge one in the cast to unsigned, so empty and inverted
    // rectangles draw nothing.
    if (w > 0 && h > 0) XftDrawRect(d, colour(c), x, y, unsigned(w), unsigned(h));
}

// Draws through Xlib and not through Xft, so the clip that clip_client sets does not hold lines
// back.
void line(Drawable d, gui_colour c, int x1, int y1, int x2, int y2) {
    XSetForeground(dpy, gc, colour(c)->pixel);
    XDrawLine(dpy, d, gc, x1, y1, x2, y2);
}

// Draws code page 437 text one glyph a cell; baseline at y + ascent.
void glyphs(XftDraw* d, gui_colour c, int x, int y, std::string_view s) {
    // Each glyph gets its own position, so the text stays on the cell grid whatever the font's own
    // advances are. With cw 8 and x 10 the third glyph starts at 26.
    std::vector<XftCharSpec> spec(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        spec[i].ucs4 = gui_cp437_to_unicode(uint8_t(s[i]));
        spec[i].x = short(x + int(i) * cw);
        spec[i].y = short(y + ascent);
    }
    if (!spec.empty()) XftDrawCharSpec(d, colour(c), font, spec.data(), int(spec.size()));
}

// A label with its hot letter underlined; answers its width in cells.
int label(XftDraw* d, Drawable dr, gui_colour c, int x, int y, std::string_view text) {
    std::string plain;
    int hot = -1;
    // An ampersand is dropped and marks the character after it as hot; the last one marked wins,
    // and an ampersand at the very end is drawn as text. "E&xit" at x 20 with cw 8 gives "Exit"
    // with hot 1, underlined from 28 to 35.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size()) {
            hot = int(plain.size());
            i++;
        }
        plain += text[i];
    }
    glyphs(d, c, x, y, plain);
    if (hot >= 0) line(dr, c, x + hot * cw, y + ascent + 2, x + (hot + 1) * cw - 1, y + ascent + 2);
    return int(plain.size());
}

// Measures a label without drawing it, for layout, centring and hit tests: "&File" has five
// characters and takes four cells.
int label_cells(std::string_view text) {
    return int(text.size() - std::count(text.begin(), text.end(), '&'));
}

// Inverting the same pixels twice restores them, so this repeats the fill of caret_draw. Without
// the test of caret_on a second call would paint a caret instead of removing one. Anything that
// changes pixels under the caret has to call this first.
void caret_erase() {
    if (caret_on && caret_window) {
        XFillRectangle(dpy, caret_window, xor_gc, caret_drawn.left, caret_drawn.top,
                       unsigned(caret_drawn.right - caret_drawn.left),
                       unsigned(caret_drawn.bottom - caret_drawn.top));
    }
    caret_on = false;
}

// Expects that no caret is on screen, since it overwrites the window and rectangle that
// caret_erase needs. It leaves quietly when the caret has no owner, is hidden or empty, or its
// window is not mapped.
void caret_draw() {
    gui_window* w = gui_win(gui_caret.owner);
    if (!w || gui_caret.hide > 0 || !host(*w) || !host(*w)->mapped || gui_caret.w <= 0 ||
        gui_caret.h <= 0)
        return;
    caret_window = host(*w)->win;
    // Caret positions count from the client area, while X counts from the top of the window, menu
    // bar included.
    int top = gui_client_top(*w);
    caret_drawn = gui_rect{gui_caret.x, gui_caret.y + top, gui_caret.x + gui_caret.w,
                           gui_caret.y + top + gui_caret.h};
    XFillRectangle(dpy, caret_window, xor_gc, caret_drawn.left, caret_drawn.top,
                   unsigned(gui_caret.w), unsigned(gui_caret.h));
    caret_on = true;
}

// Keeps the program's text and fills off the menu bar, which lies in the same X window. The clip
// is worked out from the size and bar height at the time of the call, and the minimum of 1 keeps a
// negative size from wrapping in 16 bits.
void clip_client(gui_window& w) {
    xwin* x = host(w);
    XRectangle r{0, short(gui_client_top(w)), uint16_t(std::max(1, gui_client_width(w))),
                 uint16_t(std::max(1, gui_client_height(w)))};
    XftDrawSetClipRectangles(x->draw, 0, 0, &r, 1);
}

// ---- menu bar and pop-ups -------------------------------------------------------------------

int bar_item_x(gui_menu* bar, int i) {
    // The bar starts half a cell in, and each item takes its label plus a cell on either side.
    // With cw 8, "&File" starts at 4 and the item after it at 4 + 6 * 8 = 52. Drawing, hit tests
    // and pop-up placement all rest on this sum.
    int x = cw / 2;
    for (int k = 0; k < i; k++) x += (label_cells(bar->items[size_t(k)].text) + 2) * cw;
    return x;
}

// Looks at the horizontal position only; the caller has already found the pointer to be in the
// bar. Answers -1 beside the items or when the window has no menu.
int bar_hit(gui_window& w, int px) {
    gui_menu* bar = gui_menu_at(w.menu);
    if (!bar) return -1;
    for (size_t i = 0; i < bar->items.size(); i++) {
        int x = bar_item_x(bar, int(i));
        if (px >= x && px < x + (label_cells(bar->items[i].text) + 2) * cw) return int(i);
    }
    return -1;
}

void draw_bar(gui_window& w) {
    xwin* x = host(w);
    gui_menu* bar = gui_menu_at(w.menu);
    if (!x || !bar) return;
    // The client clip would cut off everything drawn through Xft in the bar, so it is lifted here
    // and set again at the end.
    XftDrawSetClip(x->draw, nullptr);
    fill(x->draw, face, 0, 0, w.w, menu_h);
    line(x->win, shadow, 0, menu_h - 1, w.w, menu_h - 1);
    for (size_t i = 0; i < bar->items.size(); i++) {
        int ix = bar_item_x(bar, int(i)), width = (label_cells(bar->items[i].text) + 2) * cw;
        bool open = gui_track.owner == w.self && gui_track.bar_item == int(i);
        if (open) fill(x->draw, highlight, ix, 1, width, menu_h - 3);
        label(x->draw, x->win, open ? white : black, ix + cw, (menu_h - fh) / 2, bar->items[i].text);
    }
    clip_client(w);
}

struct popup_layout {
    int w, h, tab_col;
};

// Measures two columns, labels on the left and the text after a tab on the right. For the single
// item "&Open\tCtrl+O" left is 4 and right is 6, so the width is 4 + 9 + 4 = 17 cells and the
// shortcut starts at cell 8. With fh 16, one item and one separator make 4 + 20 + 8 = 32 pixels of
// height.
popup_layout layout(gui_menu* m) {
    int left = 0, right = 0;
    for (auto& it : m->items) {
        size_t tab = it.text.find('\t');
        left = std::max(left, label_cells(it.text.substr(0, tab)));
        if (tab != std::string::npos) right = std::max(right, int(it.text.size() - tab - 1));
    }
    int cols = left + (right ? right + 3 : 0) + 4;
    int h = 4;
    for (auto& it : m->items) h += (it.flags & GUI_MF_SEPARATOR) ? 8 : fh + 4;
    return {cols * cw, h, left + 4};
}

// Walks down the items with the same start of 2 and the same heights as layout, draw_popup and
// show_menus; a height changed in one must change in all of them. Separators and the border answer
// -1, so they can be neither highlighted nor chosen.
int popup_item_at(gui_menu* m, int py) {
    int y = 2;
    for (size_t i = 0; i < m->items.size(); i++) {
        int ih = (m->items[i].flags & GUI_MF_SEPARATOR) ? 8 : fh + 4;
        if (py >= y && py < y + ih) return (m->items[i].flags & GUI_MF_SEPARATOR) ? -1 : int(i);
        y += ih;
    }
    return -1;
}

// Paints the whole pop-up from the menu and the highlighted item of its level; a highlight of -1
// matches no item. The window for this level must already be in popups.
void draw_popup(size_t level) {
    auto [menu, sel] = gui_track.open[level];
    gui_menu* m = gui_menu_at(menu);
    if (!m) return;
    Window pw = popups[level];
    XftDraw* d = XftDrawCreate(dpy, pw, visual, cmap);
    popup_layout lay = layout(m);
    fill(d, face, 0, 0, lay.w, lay.h);
    line(pw, black, 0, 0, lay.w - 1, 0);
    line(pw, black, 0, lay.h - 1, lay.w - 1, lay.h - 1);
    line(pw, black, 0, 0, 0, lay.h - 1);
    line(pw, black, lay.w - 1, 0, lay.w - 1, lay.h - 1);
    int y = 2;
    for (size_t i = 0; i < m->items.size(); i++) {
        const gui_menu_entry& it = m->items[i];
        if (it.flags & GUI_MF_SEPARATOR) {
            line(pw, shadow, 2, y + 3, lay.w - 3, y + 3);
            y += 8;
            continue;
        }
        bool hi = int(i) == sel;
        if (hi) fill(d, highlight, 2, y, lay.w - 4, fh + 4);
        gui_colour c = hi ? white : black;
        size_t tab = it.text.find('\t');
        // Without a tab the position is npos, and substr then takes the whole text as the label.
        label(d, pw, c, 2 * cw, y + 2, it.text.substr(0, tab));
        if (tab != std::string::npos) glyphs(d, c, lay.tab_col * cw, y + 2, it.text.substr(tab + 1));
        if (it.flags & GUI_MF_POPUP) glyphs(d, c, lay.w - 2 * cw, y + 2, "\x10");
        y += fh + 4;
    }
    XftDrawDestroy(d);
}

// Brings the bar and the pop-up windows into line with gui_track, and has to run after gui_track
// changes. When the menu being tracked belongs to another window or to none, the number of levels
// is 0 and every pop-up window is destroyed.
void show_menus(gui_window& w) {
    draw_bar(w);
    size_t levels = gui_track.owner == w.self ? gui_track.open.size() : 0;
    while (popups.size() > levels) {
        XDestroyWindow(dpy, popups.back());
        // Events still queued for the destroyed window now find no handle and are ignored.
        by_window.erase(popups.back());
        popups.pop_back();
    }
    if (!levels) return;
    xwin* x = host(w);
    int sx = 0, sy = 0;
    Window child;
    // Pop-ups are children of the root window, so the place of the bar is needed in screen
    // coordinates.
    XTranslateCoordinates(dpy, x->win, root, 0, 0, &sx, &sy, &child);
    gui_menu* bar = gui_menu_at(w.menu);
    int px = sx + bar_item_x(bar, std::max(0, gui_track.bar_item)), py = sy + menu_h;
    for (size_t level = 0; level < levels; level++) {
        gui_menu* m = gui_menu_at(gui_track.open[level].first);
        if (!m) break;
        popup_layout lay = layout(m);
        // A deeper pop-up opens at the right edge of its parent, overlapping it by 4 pixels, level
        // with the parent's highlighted item. px and py carry over from level to level, so the
        // offsets add up along the chain.
        if (level > 0) {
            gui_menu* parent = gui_menu_at(gui_track.open[level - 1].first);
            popup_layout pl = layout(parent);
            int sel = gui_track.open[level - 1].second, y = 2;
            for (int i = 0; i < sel; i++)
                y += (parent->items[size_t(i)].flags & GUI_MF_SEPARATOR) ? 8 : fh + 4;
            px += pl.w - 4;
            py += y;
        }
        if (level >= popups.size()) {
            XSetWindowAttributes a{};
            // The window manager leaves such a window alone: no frame, no placing and no focus of
            // its own.
            a.override_redirect = True;
            a.background_pixel = colour(face)->pixel;
            a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
            Window pw = XCreateWindow(dpy, root, px, py, unsigned(lay.w), unsigned(lay.h), 0,
                                      CopyFromParent, InputOutput, visual,
                                      CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
            popups.push_back(pw);
            by_window[pw] = w.self;
            XMapRaised(dpy, pw);
        } else {
            // A window kept from before may now show a different menu at its level, so its place
            // and size are set again.
            XMoveResizeWindow(dpy, popups[level], px, py, unsigned(lay.w), unsigned(lay.h));
            XRaiseWindow(dpy, popups[level]);
        }
        // A window kept from before gets no Expose event merely because its contents changed, so
        // it is drawn here. A new one is drawn again when its Expose arrives.
        draw_popup(level);
    }
}

// ---- buttons --------------------------------------------------------------------------------

void draw_button(Window win, XftDraw* d, int w, int h, int kind, std::string_view text, bool check,
                 bool pushed, bool focused) {
    if (kind == GUI_BS_CHECKBOX || kind == GUI_BS_RADIOBUTTON) {
        fill(d, white, 0, 0, w, h);
        // The mark is a square or circle that leaves a pixel above and below at least, and is no
        // larger than the font allows. With h 20 and fh 16 it is 14 pixels wide and starts at y 3.
        int s = std::min(h - 2, fh - 2), y = (h - s) / 2, x = 2;
        XSetForeground(dpy, gc, colour(black)->pixel);
        if (kind == GUI_BS_CHECKBOX) {
            XDrawRectangle(dpy, win, gc, x, y, unsigned(s), unsigned(s));
            if (check) {
                line(win, black, x + 3, y + 3, x + s - 3, y + s - 3);
                line(win, black, x + s - 3, y + 3, x + 3, y + s - 3);
            }
        } else {
            // X measures angles in 64ths of a degree, so 360 * 64 is the full circle.
            XDrawArc(dpy, win, gc, x, y, unsigned(s), unsigned(s), 0, 360 * 64);
            if (check) XFillArc(dpy, win, gc, x + s / 4, y + s / 4, unsigned(s / 2 + 1), unsigned(s / 2 + 1), 0, 360 * 64);
        }
        if (focused) {
            XSetForeground(dpy, gc, colour(shadow)->pixel);
            XDrawRectangle(dpy, win, gc, 0, 0, unsigned(w - 1), unsigned(h - 1));
        }
        if (!text.empty()) label(d, win, black, x + s + cw / 2, (h - fh) / 2, text);
        return;
    }
    fill(d, face, 0, 0, w, h);
    // Swapping the light and dark edges makes the button look pressed in; the label moves one
    // pixel right and down along with it.
    gui_colour lt = pushed ? shadow : white, dk = pushed ? white : shadow;
    line(win, lt, 1, 1, w - 3, 1);
    line(win, lt, 1, 1, 1, h - 3);
    line(win, dk, 1, h - 2, w - 2, h - 2);
    line(win, dk, w - 2, 1, w - 2, h - 2);
    XSetForeground(dpy, gc, colour(black)->pixel);
    XDrawRectangle(dpy, win, gc, 0, 0, unsigned(w - 1), unsigned(h - 1));
    if (kind == GUI_BS_DEFPUSHBUTTON) XDrawRectangle(dpy, win, gc, 1, 1, unsigned(w - 3), unsigned(h - 3));
    // With w 80 and cw 8 the label "OK" starts at (80 - 16) / 2 = 32, or at 33 while pushed.
    int n = label_cells(text), off = pushed ? 1 : 0;
    label(d, win, black, (w - n * cw) / 2 + off, (h - fh) / 2 + off, text);
    if (focused) {
        XSetForeground(dpy, gc, colour(black)->pixel);
        XSetLineAttributes(dpy, gc, 1, LineOnOffDash, CapButt, JoinMiter);
        XDrawRectangle(dpy, win, gc, 4, 4, unsigned(std::max(1, w - 9)), unsigned(std::max(1, h - 9)));
        // The dashes are a setting of the shared gc. Left in place, they would show up in every
        // line and frame drawn afterwards.
        XSetLineAttributes(dpy, gc, 1, LineSolid, CapButt, JoinMiter);
    }
}

void draw_control(gui_window& w) {
    xwin* x = host(w);
    // X discards what is drawn on an unmapped window. Nothing is lost by leaving, because mapping
    // the control brings an Expose event that draws it.
    if (!x || !x->mapped) return;
    draw_button(x->win, x->draw, w.w, w.h, w.button_kind, w.text, w.check, w.pushed, w.focused);
}

// ---- backend operations ---------------------------------------------------------------------

int ignore_errors(Display*, XErrorEvent*) { return 0; }

bool x_open() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    // The default handler of Xlib ends the process on any protocol error. With this one, a request
    // for a window that has just gone away is simply without effect.
    XSetErrorHandler(ignore_errors);
    scr = DefaultScreen(dpy);
    root = RootWindow(dpy, scr);
    visual = DefaultVisual(dpy, scr);
    cmap = DefaultColormap(dpy, scr);
    font = XftFontOpenName(dpy, scr, "DejaVu Sans Mono:pixelsize=14");
    if (!font) font = XftFontOpenName(dpy, scr, "monospace:pixelsize=14");
    // Without a font nothing could be measured or drawn, so opening fails, and dpy goes back to
    // null as if there had been no display.
    if (!font) {
        XCloseDisplay(dpy);
        dpy = nullptr;
        return false;
    }
    // The widest advance makes the cell. The height follows from the font too: an ascent of 13 and
    // a descent of 4 give fh 17 and menu_h 23.
    cw = font->max_advance_width;
    fh = font->ascent + font->descent;
    ascent = font->ascent;
    menu_h = fh + 6;
    wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
    cursor_arrow = XCreateFontCursor(dpy, XC_left_ptr);
    cursor_wait = XCreateFontCursor(dpy, XC_watch);
    XGCValues v{};
    // Otherwise each XCopyArea would send an event of its own back to the event loop.
    v.graphics_exposures = False;
    gc = XCreateGC(dpy, root, GCGraphicsExposures, &v);
    // XOR with all 24 colour bits set swaps black and white, and a second pass over the same
    // pixels puts them back.
    v.function = GXxor;
    v.foreground = 0xFFFFFF;
    xor_gc = XCreateGC(dpy, root, GCGraphicsExposures | GCFunction | GCForeground, &v);
    caret_flip = std::chrono::steady_clock::now();
    return true;
}

void x_close() {
    for (Window p : popups) XDestroyWindow(dpy, p);
    popups.clear();
    by_window.clear();
    // Colours, contexts and the font are released through the connection, so it is closed last.
    // Windows still open go with it.
    for (auto& [c, xc] : colours) XftColorFree(dpy, visual, cmap, &xc);
    colours.clear();
    XFreeGC(dpy, gc);
    XFreeGC(dpy, xor_gc);
    XftFontClose(dpy, font);
    XCloseDisplay(dpy);
    dpy = nullptr;
    caret_window = 0;
    caret_on = false;
}

void x_screen(int* w, int* h) {
    *w = DisplayWidth(dpy, scr);
    *h = DisplayHeight(dpy, scr);
}

void x_font(gui_text_metrics* tm) {
    tm->height = fh;
    tm->ascent = ascent;
    tm->external_leading = 0;
    tm->ave_char_width = cw;
}

void set_title(gui_window& w) {
    xwin* x = host(w);
    std::string utf8 = gui_cp437_to_utf8(w.text);
    XStoreName(dpy, x->win, w.text.c_str());
    // This property carries the caption as UTF-8 for window managers that read it. The plain name
    // above is for the others.
    XChangeProperty(dpy, x->win, net_wm_name, utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    x->title = w.text;
}

// Creates the X window unmapped; x_changed maps it once the model says it is visible. The parent
// of a control must have been created first, since the control goes inside the parent's X window.
void x_created(gui_window& w) {
    auto* x = new xwin;
    w.host = x;
    XSetWindowAttributes a{};
    a.background_pixel = colour(white)->pixel;
    // On a resize X keeps the old pixels at the top left instead of clearing the window. Only the
    // creation of top-level windows passes this on.
    a.bit_gravity = NorthWestGravity;
    if (w.parent) {
        gui_window* p = gui_win(w.parent);
        // Keys are not asked for, so X hands them up to the parent window. The leave event lets a
        // held button spring back when the pointer moves off it.
        a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | LeaveWindowMask;
        // A control's position counts from the client area of its parent, so the height of the
        // menu bar is added.
        x->win = XCreateWindow(dpy, host(*p)->win, w.x, w.y + gui_client_top(*p),
                               unsigned(std::max(1, w.w)), unsigned(std::max(1, w.h)), 0,
                               CopyFromParent, InputOutput, visual, CWBackPixel | CWEventMask, &a);
    } else {
        a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                       ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
        x->win = XCreateWindow(dpy, root, w.x, w.y, unsigned(std::max(1, w.w)),
                               unsigned(std::max(1, w.h)), 0, CopyFromParent, InputOutput, visual,
                               CWBackPixel | CWEventMask | CWBitGravity, &a);
        // With this the window manager sends a message when the user closes the window. Without
        // it, it may cut the whole connection instead.
        XSetWMProtocols(dpy, x->win, &wm_delete, 1);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = w.x, hints.y = w.y, hints.width = w.w, hints.height = w.h;
        XSetWMNormalHints(dpy, x->win, &hints);
        XDefineCursor(dpy, x->win, gui_cursor_shape == GUI_CURSOR_WAIT ? cursor_wait : cursor_arrow);
        set_title(w);
    }
    // Recorded so that the next x_changed does not send the same place and size again.
    x->x = w.x, x->y = w.y, x->w = w.w, x->h = w.h;
    x->draw = XftDrawCreate(dpy, x->win, visual, cmap);
    by_window[x->win] = w.self;
    if (!w.parent) clip_client(w);
}

void x_destroyed(gui_window& w) {
    xwin* x = host(w);
    if (!x) return;
    // An open menu has to go first, because show_menus still draws into this window and needs its
    // host data.
    if (gui_track.owner == w.self) {
        gui_track = gui_menu_track{};
        show_menus(w);
    }
    // The pixels vanish with the window, so the caret is only forgotten and not erased.
    if (caret_window == x->win) caret_window = 0, caret_on = false;
    if (pressed_control == w.self) pressed_control = 0;
    by_window.erase(x->win);
    XftDrawDestroy(x->draw);
    XDestroyWindow(dpy, x->win);
    XFlush(dpy);
    delete x;
    w.host = nullptr;
}

// Compares the model with what X was last told and sends the differences in place, caption and
// visibility. A control or menu bar is then redrawn in any case, as a new check mark, label or
// menu leaves no other trace here.
void x_changed(gui_window& w) {
    xwin* x = host(w);
    if (!x) return;
    if (x->x != w.x || x->y != w.y || x->w != w.w || x->h != w.h) {
        int y = w.y;
        if (w.parent) y += gui_client_top(*gui_win(w.parent));
        XMoveResizeWindow(dpy, x->win, w.x, y, unsigned(std::max(1, w.w)), unsigned(std::max(1, w.h)));
        x->x = w.x, x->y = w.y, x->w = w.w, x->h = w.h;
        if (!w.parent) clip_client(w);
    }
    if (!w.parent && x->title != w.text) set_title(w);
    bool want = w.visible && !w.minimised;
    if (!w.parent && w.minimised && w.visible && !x->iconic) {
        XIconifyWindow(dpy, x->win, scr);
        // Set at once, so that the UnmapNotify that follows is not taken for the user minimising
        // the window.
        x->iconic = true;
    }
    // Mapping both shows a hidden window and opens an icon, so the two cases share one request.
    if (want && (!x->mapped || x->iconic)) {
        XMapRaised(dpy, x->win);
        x->mapped = true;
        x->iconic = false;
    } else if (!w.visible && x->mapped) {
        XUnmapWindow(dpy, x->win);
        // Cleared before the UnmapNotify arrives, so hiding by the program is not mistaken for
        // minimising.
        x->mapped = false;
    }
    if (w.parent) draw_control(w);
    else if (w.menu) draw_bar(w);
}

void x_erase(gui_window& w, const gui_rect& r) {
    xwin* x = host(w);
    if (!x) return;
    // Painting over a caret that still counts as drawn would make the next erase invert fresh
    // pixels and leave a block behind. blink() shows the caret again soon after.
    if (caret_window == x->win) caret_erase();
    fill(x->draw, white, r.left, r.top + gui_client_top(w), r.right - r.left, r.bottom - r.top);
}

void x_text(gui_window& w, int px, int py, const uint8_t* s, int n, const gui_dc& dc) {
    xwin* x = host(w);
    if (!x) return;
    if (caret_window == x->win) caret_erase();
    int y = py + gui_client_top(w);
    // In transparent mode the old pixels stay between the strokes of the new text.
    if (dc.opaque) fill(x->draw, dc.bg, px, y, n * cw, fh);
    glyphs(x->draw, dc.fg, px, y, std::string_view(reinterpret_cast<const char*>(s), size_t(n)));
}

void x_scroll(gui_window& w, int dy, const gui_rect& r) {
    xwin* x = host(w);
    if (!x) return;
    if (caret_window == x->win) caret_erase();
    // Only the part that stays inside the rectangle is copied; a dy as large as its height leaves
    // nothing to copy. With a bar of 22, a rectangle from 0 to 100 and dy -16, 84 rows move from y
    // 38 to y 22. The uncovered strip is not painted here.
    int top = gui_client_top(w), h = r.bottom - r.top - std::abs(dy);
    if (h <= 0) return;
    int from = r.top + top + (dy < 0 ? -dy : 0), to = r.top + top + (dy > 0 ? dy : 0);
    XCopyArea(dpy, x->win, x->win, gc, r.left, from, unsigned(r.right - r.left), unsigned(h), r.left, to);
}

void x_caret() {
    caret_erase();
    caret_draw();
    // The period starts over, so a caret that keeps moving stays visible.
    caret_flip = std::chrono::steady_clock::now();
}

void x_menu_bar(gui_window& w) {
    if (host(w)) show_menus(w);
}

void x_cursor(int shape) {
    // Controls are skipped because they have no cursor of their own and show that of their parent.
    // The flush makes the new shape appear even if the program now works for a while without
    // pumping events.
    for (auto& [win, h] : by_window)
        if (gui_window* w = gui_win(h); w && !w->parent)
            XDefineCursor(dpy, win, shape == GUI_CURSOR_WAIT ? cursor_wait : cursor_arrow);
    XFlush(dpy);
}

void x_activate(gui_window& w) {
    xwin* x = host(w);
    if (!x || !x->mapped) return;
    XRaiseWindow(dpy, x->win);
    XWindowAttributes a;
    // X refuses the focus to a window that is not viewable yet. One that has only just been mapped
    // gets it later, when its MapNotify finds it to be the active window.
    if (XGetWindowAttributes(dpy, x->win, &a) && a.map_state == IsViewable)
        XSetInputFocus(dpy, x->win, RevertToParent, CurrentTime);
}

// ---- input ----------------------------------------------------------------------------------

struct keymap {
    KeySym sym;
    uint16_t vk;
};
// Keys that need an entry of their own; key_event computes letters, digits and function keys from
// their ranges. Keypad Enter and the keypad's movement keys share the codes of the main ones.
const keymap keys[] = {
    {XK_Return, GUI_VK_RETURN}, {XK_KP_Enter, GUI_VK_RETURN}, {XK_Escape, GUI_VK_ESCAPE},
    {XK_Tab, GUI_VK_TAB}, {XK_ISO_Left_Tab, GUI_VK_TAB}, {XK_BackSpace, GUI_VK_BACK},
    {XK_space, GUI_VK_SPACE}, {XK_Prior, GUI_VK_PRIOR}, {XK_Next, GUI_VK_NEXT},
    {XK_End, GUI_VK_END}, {XK_Home, GUI_VK_HOME}, {XK_Left, GUI_VK_LEFT}, {XK_Up, GUI_VK_UP},
    {XK_Right, GUI_VK_RIGHT}, {XK_Down, GUI_VK_DOWN}, {XK_Insert, GUI_VK_INSERT},
    {XK_Delete, GUI_VK_DELETE}, {XK_KP_Prior, GUI_VK_PRIOR}, {XK_KP_Next, GUI_VK_NEXT},
    {XK_KP_End, GUI_VK_END}, {XK_KP_Home, GUI_VK_HOME}, {XK_KP_Left, GUI_VK_LEFT},
    {XK_KP_Up, GUI_VK_UP}, {XK_KP_Right, GUI_VK_RIGHT}, {XK_KP_Down, GUI_VK_DOWN},
    {XK_KP_Insert, GUI_VK_INSERT}, {XK_KP_Delete, GUI_VK_DELETE}, {XK_Help, GUI_VK_HELP},
    {XK_Shift_L, GUI_VK_SHIFT}, {XK_Shift_R, GUI_VK_SHIFT}, {XK_Control_L, GUI_VK_CONTROL},
    {XK_Control_R, GUI_VK_CONTROL}, {XK_Alt_L, GUI_VK_MENU}, {XK_Alt_R, GUI_VK_MENU},
    {XK_Meta_L, GUI_VK_MENU}, {XK_Caps_Lock, GUI_VK_CAPITAL}, {XK_Num_Lock, GUI_VK_NUMLOCK},
    {XK_Pause, GUI_VK_PAUSE}, {XK_Break, GUI_VK_CANCEL}, {XK_KP_Multiply, GUI_VK_MULTIPLY},
    {XK_KP_Add, GUI_VK_ADD}, {XK_KP_Subtract, GUI_VK_SUBTRACT}, {XK_KP_Divide, GUI_VK_DIVIDE},
    {XK_KP_Decimal, GUI_VK_DECIMAL},
};

void key_event(XKeyEvent& e, bool down) {
    auto it = by_window.find(e.window);
    // A key from an unknown window is still passed on, with handle 0.
    gui_handle h = it == by_window.end() ? 0 : it->second;
    char buf[8] = {};
    KeySym sym = 0;
    int n = XLookupString(&e, buf, sizeof buf, &sym, nullptr);
    bool ctrl = e.state & ControlMask, alt = e.state & Mod1Mask;
    uint16_t vk = 0;
    for (auto& k : keys)
        if (k.sym == sym) vk = k.vk;
    // The range tests come after the table and override it. XK_F3 becomes GUI_VK_F1 + 2, and both
    // "a" and "A" become the code of "A", since case shows only in chr.
    if (sym >= XK_F1 && sym <= XK_F12) vk = uint16_t(GUI_VK_F1 + (sym - XK_F1));
    else if (sym >= XK_a && sym <= XK_z) vk = uint16_t('A' + (sym - XK_a));
    else if (sym >= XK_A && sym <= XK_Z) vk = uint16_t(sym);
    else if (sym >= XK_0 && sym <= XK_9) vk = uint16_t(sym);
    else if (sym >= XK_KP_0 && sym <= XK_KP_9) vk = uint16_t(GUI_VK_NUMPAD0 + (sym - XK_KP_0));
    else if (!vk && n == 1 && uint8_t(buf[0]) >= 32) vk = GUI_VK_OEM;
    if (vk == GUI_VK_PAUSE && ctrl) vk = GUI_VK_CANCEL;
    // The state in an X event is that from before the event, so for the Alt key itself the flag
    // has to come from down.
    if (vk == GUI_VK_MENU) alt = down;
    int chr = -1;
    if (n == 1) {
        // A single byte from XLookupString is Latin-1, whose codes equal those of Unicode, so it
        // can be converted directly. A character with no place in code page 437 gives -1.
        int c = gui_unicode_to_cp437(char32_t(uint8_t(buf[0])));
        chr = c < 0 ? -1 : c;
    }
    if (ctrl && vk == GUI_VK_RETURN) chr = 10;
    if (ctrl && vk == GUI_VK_BACK) chr = 127;
    if (vk == GUI_VK_CANCEL) chr = 3;
    // X supplies the character 127 for Delete, which must not reach the program as typed text. A
    // Ctrl+Backspace keeps its 127, as its key code differs.
    if (vk == GUI_VK_DELETE || (vk >= GUI_VK_PRIOR && vk <= GUI_VK_HELP)) chr = -1;
    if (!vk) return;
    gui_input_key(h, vk, down, alt, down ? chr : -1);
}

void button_event(XButtonEvent& e, bool down) {
    auto it = by_window.find(e.window);
    if (it == by_window.end()) return;
    gui_handle h = it->second;
    gui_window* w = gui_win(h);
    if (!w) return;
    // A pop-up of the open menu.
    for (size_t level = 0; level < popups.size(); level++) {
        if (popups[level] != e.window) continue;
        // Pop-ups act on the release and ignore the press, so a single drag from the bar to an
        // item works as well as two clicks.
        if (!down) {
            auto [menu, sel] = gui_track.open[level];
            int i = popup_item_at(gui_menu_at(menu), e.y);
            if (i >= 0) {
                // Choosing an item of an outer pop-up closes the ones deeper than it before the
                // choice is carried out.
                gui_track.open.resize(level + 1);
                gui_track.open.back().second = i;
                gui_track_choose(menu, i);
            }
        }
        return;
    }
    // Higher numbers are the wheel and extra buttons, which are ignored. X counts left, middle,
    // right as 1, 2, 3; the window system gets 0, 2, 1.
    if (e.button > 3) return;
    int button = e.button == 1 ? 0 : e.button == 3 ? 1 : 2;
    if (w->is_button) {
        if (button != 0) return;
        if (down) {
            pressed_control = h;
            w->pushed = true;
            draw_control(*w);
        } else if (pressed_control == h) {
            pressed_control = 0;
            w->pushed = false;
            draw_control(*w);
            // Letting go outside the button cancels the click. X keeps sending events to the
            // window where the press began, so the release arrives here even then.
            if (e.x >= 0 && e.y >= 0 && e.x < w->w && e.y < w->h) gui_input_control_click(h);
        }
        return;
    }
    int top = gui_client_top(*w);
    // A press on the bar item that is already open closes the menu, a press on another item opens
    // that one, and a press beside the items opens nothing.
    if (down && e.y < top) {
        int i = bar_hit(*w, e.x);
        if (gui_track.owner == h && gui_track.bar_item == i) gui_track_end();
        else if (i >= 0) gui_track_begin(h, i);
        return;
    }
    if (gui_track.owner && !down) return; // the release of the click that opened the menu
    bool dbl = false;
    if (down) {
        dbl = e.window == last_press_window && e.button == last_press_button &&
              e.time - last_press_time < 400;
        // Zero after a double click keeps a quick third press from making another. Presses at
        // 1000, 1200 and 1300 ms count as single, double and single.
        last_press_time = dbl ? 0 : e.time;
        last_press_window = e.window;
        last_press_button = e.button;
    }
    gui_input_button(h, button, down, e.x, e.y - top, dbl);
}

void motion_event(XMotionEvent& e) {
    auto it = by_window.find(e.window);
    if (it == by_window.end()) return;
    gui_window* w = gui_win(it->second);
    if (!w) return;
    for (size_t level = 0; level < popups.size(); level++) {
        if (popups[level] != e.window || level >= gui_track.open.size()) continue;
        int i = popup_item_at(gui_menu_at(gui_track.open[level].first), e.y);
        // Acts only when the pointer reaches a different item. Pop-ups deeper than this level
        // belonged to the old item, so they are dropped before the new one is highlighted.
        if (i >= 0 && i != gui_track.open[level].second) {
            gui_track.open.resize(level + 1);
            gui_track.open[level].second = i;
            show_menus(*w);
        }
        return;
    }
    gui_input_pointer(w->self, e.x, e.y - gui_client_top(*w));
}

// Events for windows not in the table arrive with w null, and each case that needs the window
// tests for that.
void handle(XEvent& e) {
    auto it = by_window.find(e.xany.window);
    gui_handle h = it == by_window.end() ? 0 : it->second;
    gui_window* w = gui_win(h);
    switch (e.type) {
    case Expose: {
        if (!w) return;
        // Pop-ups are looked for first, since they carry the handle of their owner and would
        // otherwise be repainted as its client area.
        for (size_t level = 0; level < popups.size(); level++)
            if (popups[level] == e.xexpose.window) {
                if (level < gui_track.open.size()) draw_popup(level);
                return;
            }
        if (w->is_button) {
            draw_control(*w);
            return;
        }
        int top = gui_client_top(*w);
        if (e.xexpose.y < top) draw_bar(*w);
        // Turned into client pixels and cut off at the bar. With a bar of 22, an exposed strip
        // from 0 to 50 becomes -22 to 28 and then 0 to 28; one that lies wholly in the bar yields
        // nothing for the program.
        gui_rect r{e.xexpose.x, e.xexpose.y - top, e.xexpose.x + e.xexpose.width,
                   e.xexpose.y - top + e.xexpose.height};
        r.top = std::max(r.top, 0);
        if (r.bottom > r.top) gui_input_exposed(h, r);
        // The server cleared the exposed pixels: a caret drawn there is gone.
        const XExposeEvent& x = e.xexpose;
        if (caret_on && caret_window == x.window && x.x < caret_drawn.right &&
            x.x + x.width > caret_drawn.left && x.y < caret_drawn.bottom &&
            x.y + x.height > caret_drawn.top)
            caret_on = false;
        return;
    }
    case ConfigureNotify:
        if (w && !w->parent && e.xconfigure.window == host(*w)->win) {
            // Only an event sent by the window manager gives the position on the screen. One from
            // the server counts from the frame around the window.
            if (e.xconfigure.send_event) gui_input_moved(h, e.xconfigure.x, e.xconfigure.y); // root
            // Noted before the core hears of it, so that an x_changed with this size does not send
            // it back to X.
            host(*w)->w = e.xconfigure.width;
            host(*w)->h = e.xconfigure.height;
            gui_input_resized(h, e.xconfigure.width, e.xconfigure.height);
        }
        return;
    case MapNotify:
        if (!w || w->parent) return;
        if (w->minimised) { // the user opened the icon
            host(*w)->iconic = false;
            gui_input_restore(h);
        } else if (gui_active == h) {
            x_activate(*w);
        }
        return;
    case UnmapNotify:
        // Not ours to hide: the window manager made it an icon for the user.
        if (w && !w->parent && host(*w)->mapped && !host(*w)->iconic && !w->minimised) {
            // Set before the core is told, or x_changed would ask for the icon a second time.
            host(*w)->iconic = true;
            gui_input_minimise(h);
        }
        return;
    case ClientMessage:
        // The window stays open here; the request is only reported, and the core and the program
        // decide.
        if (w && e.xclient.message_type == wm_protocols && Atom(e.xclient.data.l[0]) == wm_delete)
            gui_input_close(h);
        return;
    case FocusIn:
        // Other modes come from a grab starting or ending, for instance by the window manager, and
        // are no real change of focus.
        if (w && !w->parent && e.xfocus.mode == NotifyNormal) {
            // A focus change that the server has since overtaken (ours or the user's) is stale.
            Window now = 0;
            int revert;
            XGetInputFocus(dpy, &now, &revert);
            if (now != e.xfocus.window) return;
            if (w->minimised) gui_input_restore(h);
            else gui_input_activate(h);
        }
        return;
    case KeyPress: key_event(e.xkey, true); return;
    case KeyRelease: key_event(e.xkey, false); return;
    case ButtonPress: button_event(e.xbutton, true); return;
    case ButtonRelease: button_event(e.xbutton, false); return;
    case MotionNotify: motion_event(e.xmotion); return;
    case LeaveNotify:
        // pressed_control stays set, so moving back and letting go over the button still counts as
        // a click.
        if (w && w->is_button && pressed_control == h) {
            w->pushed = false;
            draw_control(*w);
        }
        return;
    }
}

void blink() {
    auto now = std::chrono::steady_clock::now();
    if (!gui_caret.owner || gui_caret.hide > 0) return;
    // A dark caret comes back after a quarter of the blink time, whether drawing or blinking
    // removed it. With 500 ms it shows for about 500 and is dark for about 125, subject to how
    // often x_pump calls here.
    if (!caret_on && now - caret_flip > std::chrono::milliseconds(gui_get_caret_blink_time()) / 4) {
        caret_draw(); // drawing wiped it: show it again soon
        caret_flip = now;
    } else if (now - caret_flip >= std::chrono::milliseconds(gui_get_caret_blink_time())) {
        if (caret_on) caret_erase();
        else caret_draw();
        caret_flip = now;
    }
}

bool x_pump(bool block) {
    XFlush(dpy);
    // XPending has to be asked before the wait: events that Xlib has already read would not wake
    // poll. The wait ends after half the blink time, 250 ms for 500 and never under 20, so the
    // caret blinks without input.
    if (block && !XPending(dpy)) {
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, int(std::max(20u, gui_get_caret_blink_time() / 2)));
    }
    bool any = false;
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        handle(e);
        any = true;
    }
    blink();
    // What blink() has drawn sits in the buffer of Xlib and might not show before the next call.
    XFlush(dpy);
    return any;
}

// ---- message boxes --------------------------------------------------------------------------

int x_message_box(gui_handle owner, std::string_view text, std::string_view caption, uint16_t type) {
    std::vector<std::string> lines;
    // Splits at line feeds and yields at least one line, so empty text still has a height. A line
    // feed at the end adds an empty line.
    for (size_t a = 0;;) {
        size_t b = text.find('\n', a);
        lines.emplace_back(text.substr(a, b == std::string_view::npos ? b : b - a));
        if (b == std::string_view::npos) break;
        a = b + 1;
    }
    gui_box_button buttons[3];
    int nb = gui_box_buttons(type, buttons);
    int focus = 0;
    for (int i = 0; i < nb; i++)
        if (buttons[i].id == gui_box_default(type)) focus = i;
    int icon = (type & 0xF0) ? 40 : 0, widest = 0;
    for (auto& l : lines) widest = std::max(widest, int(l.size()));
    int bw = 10 * cw, bh = fh + 10, gap = 2 * cw;
    // The widest of text, button row and caption decides. With cw 8, two buttons need 2 * 80 + 16
    // + 32 = 208 pixels.
    int w = std::max({widest * cw + icon + 32, nb * bw + (nb - 1) * gap + 32, int(caption.size() + 4) * cw});
    int text_h = int(lines.size()) * fh;
    // The 48 are three gaps of 16: above the text, between text and buttons, and below the
    // buttons.
    int h = std::max(text_h, icon ? 32 : 0) + bh + 48;
    XSetWindowAttributes a{};
    a.background_pixel = colour(white)->pixel;
    a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    int sw, sh;
    x_screen(&sw, &sh);
    Window win = XCreateWindow(dpy, root, (sw - w) / 2, (sh - h) / 2, unsigned(w), unsigned(h), 0,
                               CopyFromParent, InputOutput, visual, CWBackPixel | CWEventMask, &a);
    XSetWMProtocols(dpy, win, &wm_delete, 1);
    if (gui_window* o = gui_win(gui_top_level(owner)); o && host(*o))
        XSetTransientForHint(dpy, win, host(*o)->win);
    std::string title(caption), utf8 = gui_cp437_to_utf8(caption);
    XStoreName(dpy, win, title.c_str());
    XChangeProperty(dpy, win, net_wm_name, utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    XSizeHints hints{};
    hints.flags = USPosition | PMinSize | PMaxSize;
    hints.x = (sw - w) / 2, hints.y = (sh - h) / 2;
    // Equal minimum and maximum sizes ask the window manager not to offer resizing; the layout is
    // worked out only once.
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
    XSetWMNormalHints(dpy, win, &hints);
    XftDraw* d = XftDrawCreate(dpy, win, visual, cmap);
    int by = h - bh - 16, bx0 = (w - (nb * bw + (nb - 1) * gap)) / 2;
    int pressed = -1;
    // Answers the button under a point, or -1 in the gaps and everywhere else.
    auto hit = [&](int x, int y) {
        for (int i = 0; i < nb; i++)
            if (x >= bx0 + i * (bw + gap) && x < bx0 + i * (bw + gap) + bw && y >= by && y < by + bh) return i;
        return -1;
    };
    auto draw = [&] {
        fill(d, white, 0, 0, w, h);
        if (icon) {
            int ix = 16, iy = 16;
            gui_colour c = (type & 0xF0) == GUI_MB_ICONSTOP ? gui_rgb(0xFF, 0, 0)
                           : (type & 0xF0) == GUI_MB_ICONEXCLAMATION ? gui_rgb(0xFF, 0xFF, 0)
                                                                     : gui_rgb(0, 0, 0xFF);
            XSetForeground(dpy, gc, colour(c)->pixel);
            XFillArc(dpy, win, gc, ix, iy, 28, 28, 0, 360 * 64);
            XSetForeground(dpy, gc, colour(black)->pixel);
            XDrawArc(dpy, win, gc, ix, iy, 28, 28, 0, 360 * 64);
            const char* mark = (type & 0xF0) == GUI_MB_ICONQUESTION ? "?"
                               : (type & 0xF0) == GUI_MB_ICONINFORMATION ? "i" : "!";
            glyphs(d, (type & 0xF0) == GUI_MB_ICONEXCLAMATION ? black : white, ix + 14 - cw / 2, iy + 14 - fh / 2, mark);
        }
        for (size_t i = 0; i < lines.size(); i++) glyphs(d, black, icon + 16, 16 + int(i) * fh, lines[i]);
        for (int i = 0; i < nb; i++) {
            // Each button is drawn on a pixmap of its own size and copied into place.
            Pixmap pm = XCreatePixmap(dpy, win, unsigned(bw), unsigned(bh), unsigned(DefaultDepth(dpy, scr)));
            XftDraw* pd = XftDrawCreate(dpy, pm, visual, cmap);
            // The default button keeps its heavier frame while the focus, shown by the dashed
            // line, moves to another.
            draw_button(pm, pd, bw, bh, buttons[i].id == gui_box_default(type) ? GUI_BS_DEFPUSHBUTTON : GUI_BS_PUSHBUTTON,
                        buttons[i].label, false, pressed == i, focus == i);
            XCopyArea(dpy, pm, win, gc, 0, 0, unsigned(bw), unsigned(bh), bx0 + i * (bw + gap), by);
            XftDrawDestroy(pd);
            XFreePixmap(dpy, pm);
        }
        XFlush(dpy);
    };
    XMapRaised(dpy, win);
    // blink() does not run in the loop below, so a visible caret would stand still in its window.
    caret_erase();
    int answer = 0;
    // An answer of 0 means none yet. A letter that no button has, or Esc where the type gives it
    // no meaning, therefore leaves the box open.
    while (!answer) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.xany.window != win) {
            // Other windows keep their paint requests and sizes; their input waits for the answer.
            if (e.type == Expose || e.type == ConfigureNotify || e.type == MapNotify || e.type == UnmapNotify)
                handle(e);
            // Keys, clicks and other input for those windows have been taken off the queue at this
            // point and go no further.
            continue;
        }
        switch (e.type) {
        // The focus can be given only once the window is on the screen.
        case MapNotify: XSetInputFocus(dpy, win, RevertToParent, CurrentTime); break;
        case Expose:
            // X reports one uncovering as a series of rectangles that counts down to 0; drawing on
            // the last one avoids repeats.
            if (e.xexpose.count == 0) draw();
            break;
        case ClientMessage:
            // Closing the box by its frame counts as Esc.
            if (e.xclient.message_type == wm_protocols) answer = gui_box_escape(type);
            break;
        case KeyPress: {
            char buf[8] = {};
            KeySym sym = 0;
            int n = XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
            // Enter and space press the focused button. The arrow and Tab keys go round in a
            // circle: back from the first of three is (0 + 3 - 1) % 3 = 2.
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) answer = buttons[focus].id;
            else if (sym == XK_Escape) answer = gui_box_escape(type);
            else if (sym == XK_Tab || sym == XK_Right || sym == XK_Down) focus = (focus + 1) % nb, draw();
            else if (sym == XK_ISO_Left_Tab || sym == XK_Left || sym == XK_Up) focus = (focus + nb - 1) % nb, draw();
            else if (n == 1) answer = gui_box_hot(type, uint8_t(buf[0]));
            break;
        }
        case ButtonPress:
            if (e.xbutton.button == 1 && (pressed = hit(e.xbutton.x, e.xbutton.y)) >= 0) focus = pressed, draw();
            break;
        case ButtonRelease:
            if (e.xbutton.button == 1 && pressed >= 0) {
                int at = hit(e.xbutton.x, e.xbutton.y);
                // The click counts only if press and release hit the same button; dragging off it
                // cancels, though the focus stays there.
                if (at == pressed) answer = buttons[at].id;
                pressed = -1;
                draw();
            }
            break;
        }
    }
    XftDrawDestroy(d);
    XDestroyWindow(dpy, win);
    XFlush(dpy);
    return answer;
}

} // namespace

// The entries are matched by position, so their order must follow the fields of gui_backend. The
// menu height is a function because x_open changes menu_h once the font is known.
const gui_backend gui_x11_backend = {
    "x11",       x_open,    x_close,   x_screen,  x_font,       [] { return menu_h; },         x_created,
    x_destroyed, x_changed, x_erase,   x_text,    x_scroll,     x_caret,    x_menu_bar,
    x_pump,      x_message_box, x_cursor, x_activate,
};
#endif
