// Printing in quaxwin: a printer destination is the printer that WIN.INI assigns to the port,
// driven through a printer device context: text drawn line by line down the page, a page ended
// by a form feed or when it is full, the document framed by the printing escapes. Str:Print and
// Char:Print have no context, so they print only to the screen.
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/util.h"
#include "platform/gui/gui.h"
#include "window/print.h"
#include "window/wtext.h"

namespace {

// The printout under way (one at a time).
gui_handle printer_dc = 0;
int16_t printer_line = 0;  // the line of the page drawn next, from 0
int line_height = 1;       // pixels: the font's height and its external leading
int lines_per_page = 1;

// The port last asked for and what WIN.INI gave for it.
std::string last_port;
bool have_last = false;
std::string last_device, last_driver, last_output;

// The comma-separated piece n (from 0) of a profile value, blanks around it cut.
std::string piece(const std::string& value, int n) {
    size_t from = 0;
    for (int i = 0; i < n; i++) {
        from = value.find(',', from);
        if (from == std::string::npos) return {};
        from++;
    }
    size_t to = value.find(',', from);
    std::string p = value.substr(from, to == std::string::npos ? std::string::npos : to - from);
    while (!p.empty() && p.front() == ' ') p.erase(0, 1);
    while (!p.empty() && p.back() == ' ') p.pop_back();
    return p;
}

void end_page() {
    gui_escape(printer_dc, GUI_NEWFRAME, 0, nullptr, nullptr);
    printer_line = 0;
}

void draw_line(const char* text, size_t n) {
    if (n) gui_text_out(printer_dc, 0, printer_line * line_height, reinterpret_cast<const uint8_t*>(text),
                        static_cast<int>(n));
}

} // namespace

int prn_abort_proc(gui_handle, int) {
    gui_msg m{};
    while (gui_peek_message(&m, true)) {
        gui_translate_message(&m);
        gui_dispatch_message(&m);
    }
    return 1;
}

gui_handle prn_open_dc(const char* port) {
    const std::string p = port ? port : "";
    if (!have_last || util_compare_text_nocase(p.c_str(), last_port.c_str()) != 0) {
        last_device.clear();
        last_driver.clear();
        last_output.clear();
        static char keys[6144];
        const int n = gui_get_profile_string("devices", nullptr, "", keys, sizeof keys);
        const std::string wanted = "," + p;
        for (int at = 0; at < n && keys[at];) {
            const std::string device = keys + at;
            at += static_cast<int>(device.size()) + 1;
            char value[80];
            gui_get_profile_string("devices", device.c_str(), "", value, sizeof value);
            if (!util_find_text_nocase(value, wanted.c_str())) continue;
            last_device = device;
            last_driver = piece(value, 0);
            last_output = piece(value, 1);
            break;
        }
        if (last_device.empty()) {
            char value[80];
            gui_get_profile_string("windows", "device", ",,,", value, sizeof value);
            last_device = piece(value, 0);
            last_driver = piece(value, 1);
            last_output = piece(value, 2);
        }
        last_port = p.substr(0, 9);
        have_last = true;
    }
    gui_handle dc = 0;
    if (!last_device.empty() && !last_driver.empty() && !last_output.empty())
        dc = gui_create_dc(last_driver.c_str(), last_device.c_str(), last_output.c_str());
    if (!dc) err_raise(213, "Unable to access windows printer", p.c_str());
    return dc;
}

void prn_print_string(const char* word, const char* text) {
    if (!text || std::strcmp(text, "\r\n") == 0) return;
    if (word && util_compare_text_nocase(word, "screen") == 0) {
        win_write_text(text);
        return;
    }
    if (!printer_dc) return;
    for (;;) {
        const char* ff = std::strchr(text, '\f');
        if (!ff) {
            draw_line(text, std::strlen(text));
            if (++printer_line >= lines_per_page) end_page();
            return;
        }
        draw_line(text, static_cast<size_t>(ff - text));
        end_page();
        text = ff + 1;
        if (!*text) return;
    }
}

bool prn_device_begin(const char* word) {
    printer_dc = prn_open_dc(word);
    if (!printer_dc) return false;
    gui_text_metrics tm{};
    gui_get_text_metrics(printer_dc, &tm);
    line_height = tm.height + tm.external_leading;
    if (line_height < 1) line_height = 1;
    lines_per_page = gui_get_device_caps(printer_dc, GUI_VERTRES) / line_height;
    if (lines_per_page < 1) lines_per_page = 1;
    printer_line = 0;
    gui_abort_proc proc = prn_abort_proc;
    gui_escape(printer_dc, GUI_SETABORTPROC, 0, &proc, nullptr);
    const char doc[] = "Quax Printing";
    gui_escape(printer_dc, GUI_STARTDOC, static_cast<int>(sizeof doc - 1), doc, nullptr);
    return true;
}

void prn_device_line(const char* word, const char* line) { prn_print_string(word, line); }

void prn_device_end(bool ended_by_page) {
    if (!printer_dc) return;
    // A page that was ended by its last line, or never begun, is not ended again.
    if (!ended_by_page && printer_line > 0) end_page();
    gui_escape(printer_dc, GUI_ENDDOC, 0, nullptr, nullptr);
    gui_delete_dc(printer_dc);
    printer_dc = 0;
}
