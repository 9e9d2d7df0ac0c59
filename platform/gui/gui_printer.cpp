// The printer: a device context that lays text out on pages of a fixed-pitch font and writes
// each finished page to the printer file as lines of text (UTF-8) followed by a form feed line.
// The first document of a run empties the file; later documents are appended.
#include "platform/gui/gui_model.h"
#include <cstdio>
#include <cstdlib>
#include <map>

gui_handle gui_dc_new_printer(); // gui_core.cpp
bool gui_dc_is_printer(gui_handle dc);
void gui_dc_free(gui_handle dc);

namespace {

constexpr int char_width = 10, line_height = 12, page_lines = 66, page_cols = 85;

struct printer {
    std::vector<std::string> page; // code page 437 lines of the page being drawn
    bool drawn = false;            // something drawn since the page began
    FILE* file = nullptr;
    gui_abort_proc abort = nullptr;
};
std::map<gui_handle, printer> printers;
bool file_emptied = false;

void write_page(printer& p) {
    size_t n = p.page.size();
    while (n > 0 && p.page[n - 1].find_first_not_of(' ') == std::string::npos) n--;
    for (size_t i = 0; i < n; i++) {
        std::string line = p.page[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fputs(gui_cp437_to_utf8(line).c_str(), p.file);
        std::fputc('\n', p.file);
    }
    std::fputs("\f\n", p.file);
    std::fflush(p.file);
    p.page.clear();
    p.drawn = false;
}

} // namespace

std::string gui_printer_file() {
    const char* env = std::getenv("QUAX_PRINTER");
    if (env && *env) return env;
    return gui_start_directory() + "/printer.prn";
}

gui_handle gui_create_dc(const char* driver, const char* device, const char* output) {
    if (!driver || !*driver || !device || !*device || !output || !*output) return 0;
    // A printer whose file cannot be written is not there.
    std::string path = gui_printer_file();
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return 0;
    std::fclose(f);
    gui_handle dc = gui_dc_new_printer();
    if (dc) printers[dc] = printer{};
    return dc;
}

bool gui_delete_dc(gui_handle dc) {
    auto it = printers.find(dc);
    if (it == printers.end()) return false;
    if (it->second.file) std::fclose(it->second.file);
    printers.erase(it);
    gui_dc_free(dc);
    return true;
}

int gui_get_device_caps(gui_handle dc, int index) {
    if (!printers.count(dc)) {
        if (index == GUI_HORZRES) return gui_system_metric(GUI_SM_CXSCREEN);
        if (index == GUI_VERTRES) return gui_system_metric(GUI_SM_CYSCREEN);
        return 0;
    }
    if (index == GUI_HORZRES) return char_width * page_cols;
    if (index == GUI_VERTRES) return line_height * page_lines;
    return 0;
}

bool gui_printer_metrics(gui_handle dc, gui_text_metrics* tm) {
    if (!printers.count(dc)) return false;
    tm->height = line_height;
    tm->ascent = line_height - 3;
    tm->external_leading = 0;
    tm->ave_char_width = char_width;
    return true;
}

bool gui_printer_text(gui_handle dc, int x, int y, const uint8_t* text, int count) {
    auto it = printers.find(dc);
    if (it == printers.end() || x < 0 || y < 0) return false;
    printer& p = it->second;
    size_t row = size_t(y / line_height), col = size_t(x / char_width);
    if (row >= size_t(page_lines)) return false;
    if (p.page.size() <= row) p.page.resize(row + 1);
    std::string& line = p.page[row];
    if (line.size() < col + size_t(count)) line.resize(col + size_t(count), ' ');
    for (int i = 0; i < count; i++) line[col + size_t(i)] = char(text[i] ? text[i] : ' ');
    p.drawn = true;
    return true;
}

// Escapes answer a positive number on success and -1 on failure.
int gui_escape(gui_handle dc, int escape, int count, const void* in, void*) {
    auto it = printers.find(dc);
    if (it == printers.end()) return -1;
    printer& p = it->second;
    switch (escape) {
    case GUI_SETABORTPROC:
        p.abort = in ? *static_cast<const gui_abort_proc*>(in) : nullptr;
        return 1;
    case GUI_STARTDOC: {
        (void)count;
        if (p.file) return -1;
        std::string path = gui_printer_file();
        p.file = std::fopen(path.c_str(), file_emptied ? "ab" : "wb");
        if (!p.file) return -1;
        file_emptied = true;
        p.page.clear();
        p.drawn = false;
        return 1;
    }
    case GUI_NEWFRAME:
        if (!p.file) return -1;
        if (p.abort && !p.abort(dc, 0)) return -1;
        write_page(p);
        return 1;
    case GUI_ENDDOC:
        if (!p.file) return -1;
        if (p.drawn) write_page(p);
        std::fclose(p.file);
        p.file = nullptr;
        return 1;
    }
    return -1;
}
