// The INI file of quaxdos: its default colours, its reader and its longer default file.
#include "core/fileio.h"
#include "core/ini.h"

const char* const ini_default_colours[SLOT_COUNT] = {
    "Bright White/White", "Yellow/White",      "Light Blue/White", "Yellow/Blue",
    "Bright White/Blue",  "Yellow/White",      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Bright White/White", "Light Blue/White",  "Light Magenta/Blue",
};

// No trial lock and no look for a second instance: byte-range locks are always there here, so
// Multiuser needs nothing more.
void ini_read() {
    buffered_file* f = ini_read_file();
    if (!f) return;
    fio_close(f);
    if (!ini_scheme_count) ini_add_scheme("default");
}

void ini_write() {
    buffered_file* f = ini_open_for_writing();
    if (!f) return;
    char explode[2] = {static_cast<char>('0' + (ini_explode < 0 ? 0 : ini_explode > 9 ? 9 : ini_explode)), 0};
    ini_write_flag(f, ini_flags & INI_BIOS, "BIOS");
    ini_write_value(f, "Explode", explode);
    ini_write_flag(f, ini_flags & INI_MONO, "Monochrome");
    ini_write_flag(f, ini_flags & INI_GRAPHICS, "Graphics");
    ini_write_flag(f, ini_flags & INI_ISXT, "IsXt");
    ini_write_flag(f, ini_flags & INI_ARROW, "Arrow");
    ini_write_shared_keys(f);
    ini_write_printer_block(f);
    for (int i = 0; i < ini_scheme_count; i++) {
        const window_type& w = ini_schemes[i];
        ini_write_scheme_names(f, w);
        ini_write_value(f, "+Line Style", w.line_style);
        ini_write_color(f, w.attributes[SLOT_BORDER], "+Border");
        ini_write_color(f, w.attributes[SLOT_TITLE], "+Title");
        ini_write_color(f, w.attributes[SLOT_SHADOW], "+Shadow");
        ini_write_text_colours(f, w);
    }
    fio_close(f);
}
