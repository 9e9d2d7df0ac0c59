// The INI file: parsing, colour names and the line writers (see ini.h).
#include "core/ini.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include "core/error.h"
#include "core/fileio.h"
#include "core/memory.h"
#include "platform/os/path.h"

// Keeps the settings in globals: a flag word, the explode digit, the RAM drive path, one string of
// printers and an array of colour schemes. Reading starts with ini_reset and passes each line to
// ini_parse_line, which finds the key in ini_keys and changes the globals. Keys that begin with
// "+" change the newest scheme, so the order of lines matters. The writers turn the globals back
// into lines that the parser accepts. The strings and the array are owned here and released by
// ini_free.
uint16_t ini_flags = INI_DEFAULT_FLAGS;
int16_t ini_explode = 1;
char* ini_ram_drive = nullptr;
char* ini_printers = nullptr;
window_type* ini_schemes = nullptr;
int ini_scheme_count = 0;

static const char* const colour_names[8] = {"Black", "Blue",    "Green", "Cyan",
                                            "Red",   "Magenta", "Brown", "White"};

// Clearing the pointers and the count makes a second call harmless. The flag word and ini_explode
// are left alone.
void ini_free() {
    if (ini_schemes) mem_near_free(ini_schemes, "WCLR");
    if (ini_ram_drive) mem_near_free(ini_ram_drive, "QRD");
    if (ini_printers) mem_near_free(ini_printers, "QPR");
    ini_schemes = nullptr;
    ini_scheme_count = 0;
    ini_ram_drive = nullptr;
    ini_printers = nullptr;
}

void ini_reset() {
    ini_flags |= INI_DEFAULT_FLAGS;
    ini_free();
    // This scheme takes the "+" lines met before the first Window line, which then renames it.
    ini_add_scheme("start");
}

// The text without leading and trailing blanks, at most size - 1 characters, into out.
static void copy_trimmed(char* out, const char* text, size_t size) {
    while (*text == ' ' || *text == '\t') text++;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) n--;
    // One byte is kept for the zero, so size must be at least 1.
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Moves the array to a block one scheme larger, so pointers and references into ini_schemes do not
// outlive this call. Without memory the old schemes stay as they were.
void ini_add_scheme(const char* name) {
    auto* grown = static_cast<window_type*>(mem_near_alloc(
        static_cast<uint32_t>(sizeof(window_type) * (ini_scheme_count + 1)), "Box Def", nullptr));
    if (!grown) return;
    std::memset(grown, 0, sizeof(window_type) * (ini_scheme_count + 1));
    if (ini_schemes) {
        std::memcpy(grown, ini_schemes, sizeof(window_type) * ini_scheme_count);
        mem_near_free(ini_schemes, "BD");
    }
    ini_schemes = grown;
    window_type& w = ini_schemes[ini_scheme_count++];
    w.mode = 'm';
    copy_trimmed(w.name, name ? name : "", sizeof w.name);
    std::strcpy(w.line_style, "single");
    // Slots without a default colour keep the 0 from the memset.
    for (int slot = 0; slot < SLOT_COUNT; slot++)
        if (ini_default_colours[slot]) w.attributes[slot] = ini_parse_colours(ini_default_colours[slot]);
}

// Each entry ends in a newline, on which ini_write_printers splits. Adding "LPT2" to "LPT1" and
// its newline takes 5 + 4 + 2 = 11 bytes, the 2 being the new newline and the zero.
void ini_add_printer(const char* line) {
    size_t old = ini_printers ? std::strlen(ini_printers) : 0;
    size_t add = line ? std::strlen(line) : 0;
    auto* grown = static_cast<char*>(mem_near_alloc(static_cast<uint32_t>(old + add + 2), "PR", nullptr));
    if (!grown) return;
    if (old) std::memcpy(grown, ini_printers, old);
    if (add) std::memcpy(grown + old, line, add);
    grown[old + add] = '\n';
    grown[old + add + 1] = 0;
    if (ini_printers) mem_near_free(ini_printers, "QPR");
    ini_printers = grown;
}

// Two letters decide, in either case, so "Yes" and "ye" both set the bit. Text that matches
// neither list, such as an empty value or a lone "y", raises the error and leaves the flag as it
// was.
void ini_set_flag(uint16_t mask, const char* value) {
    const char* v = value ? value : "";
    while (*v == ' ') v++;
    char two[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(v[0]))),
                   v[0] ? static_cast<char>(std::tolower(static_cast<unsigned char>(v[1]))) : '\0', 0};
    static const char* const on[] = {"tr", "ye", "on"};
    static const char* const off[] = {"fa", "no", "of"};
    for (const char* w : on)
        if (!std::strcmp(two, w)) {
            ini_flags |= mask;
            return;
        }
    for (const char* w : off)
        if (!std::strcmp(two, w)) {
            ini_flags &= static_cast<uint16_t>(~mask);
            return;
        }
    err_raise(10222, "INI: Unknown command", value);
}

// Looks for a colour word anywhere in the text, which must already be lower case; the first match
// in table order wins. Gray is 8, black with the bright bit, and yellow is 14, brown (6) with that
// bit.
int ini_colour_code(const char* text) {
    static const struct {
        const char* name;
        int code;
    } codes[] = {{"black", 0}, {"blue", 1},    {"green", 2}, {"cyan", 3},  {"red", 4},    {"magenta", 5},
                 {"brown", 6}, {"white", 7},   {"grey", 8},  {"gray", 8},  {"yellow", 14}};
    for (const auto& c : codes)
        if (std::strstr(text, c.name)) return c.code;
    err_raise(10222, "INI: Unknown color", text);
    return 0;
}

static bool is_bright(const char* text) {
    return std::strstr(text, "light") || std::strstr(text, "bright") || std::strstr(text, "blink");
}

// The low nibble is the text colour, the high one the background: "Light Cyan/Blue" gives 3 | 8 =
// 0x0B, then 1 << 4, together 0x1B. Without a slash the background is 0, black.
uint8_t ini_parse_colours(const char* text) {
    char t[40];
    std::snprintf(t, sizeof t, "%s", text ? text : "");
    for (char* p = t; *p; p++) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    char* back = std::strchr(t, '/');
    if (back) *back++ = 0;
    // "light", "bright" and "blink" set their bit; they never carry into the next nibble.
    int a = ini_colour_code(t) | (is_bright(t) ? 0x08 : 0);
    if (back) a |= (ini_colour_code(back) << 4) | (is_bright(back) ? 0x80 : 0);
    return static_cast<uint8_t>(a);
}

const char* ini_colour_name(int colour) { return colour_names[colour & 7]; }

// The inverse of ini_parse_colours: 0x1B gives "Light Cyan/Blue" and 0x08 gives "Gray/Black",
// which parse back to the same bytes. The output must hold 40 bytes.
void ini_colour_text(uint8_t a, char* out) {
    const char* fg = ini_colour_name(a);
    const char* light = "";
    if (a & 0x08) {
        if ((a & 7) == 0) fg = "Gray";
        else if ((a & 7) == 7) fg = "Bright White";
        else if ((a & 7) == 6) fg = "Yellow";
        else light = "Light ";
    }
    std::snprintf(out, 40, "%s%s/%s%s", light, fg, (a & 0x80) ? "Bright " : "", ini_colour_name(a >> 4));
}

// The keys, on their first four letters.
enum ini_action : uint8_t { FLAG, EXPLODE, PRINTER, RAMDRIVE, WINDOW, MONO, LINESTYLE, COLOUR };
// The blank in "mem " is what matches "Mem Status", and "Mono" is a flag while "+Mono/Color"
// belongs to a scheme. A new key must differ from the others within four characters, since the
// first match ends the search.
static const struct {
    char key[5];
    ini_action action;
    int arg; // flag bit or colour slot
} ini_keys[] = {
    {"bios", FLAG, INI_BIOS},          {"scro", FLAG, INI_SCROLL},       {"expl", EXPLODE, 0},
    {"mult", FLAG, INI_MULTIUSER},     {"isxt", FLAG, INI_ISXT},         {"mem ", FLAG, INI_MEM_STATUS},
    {"memo", FLAG, INI_MEM_STATUS},    {"mono", FLAG, INI_MONO},         {"grap", FLAG, INI_GRAPHICS},
    {"mous", FLAG, INI_MOUSE},         {"arro", FLAG, INI_ARROW},        {"prin", PRINTER, 0},
    {"ram ", RAMDRIVE, 0},             {"debu", FLAG, INI_DEBUG},        {"wind", WINDOW, 0},
    {"+mon", MONO, 0},                 {"+lin", LINESTYLE, 0},           {"+bor", COLOUR, SLOT_BORDER},
    {"+tit", COLOUR, SLOT_TITLE},      {"+mes", COLOUR, SLOT_MESSAGE},   {"+sha", COLOUR, SLOT_SHADOW},
    {"+nor", COLOUR, SLOT_NORMAL},     {"+low", COLOUR, SLOT_LOW},       {"+med", COLOUR, SLOT_MEDIUM},
    {"+hig", COLOUR, SLOT_HIGH},       {"+bol", COLOUR, SLOT_BOLD},
};

void ini_parse_line(const char* line) {
    if (!line || !line[0] || line[0] == 26) return;
    const char* eq = std::strchr(line, '=');
    if (!eq) {
        err_raise(10222, "INI: Equal sign required", line);
        return;
    }
    char value[256];
    copy_trimmed(value, eq + 1, sizeof value);
    // The key is not trimmed, so a line that begins with a blank matches no entry.
    char key[5] = {0};
    for (int i = 0; i < 4 && line[i]; i++)
        key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    for (const auto& k : ini_keys) {
        if (std::strcmp(key, k.key) != 0) continue;
        // Fetched anew for each line because ini_add_scheme moves the array.
        window_type* w = ini_scheme_count ? &ini_schemes[ini_scheme_count - 1] : nullptr;
        switch (k.action) {
        case FLAG: ini_set_flag(static_cast<uint16_t>(k.arg), value); break;
        case EXPLODE: {
            // Only the first character counts: "12" gives 1, and an empty value falls below '0'
            // and gives 0.
            int d = value[0] - '0';
            ini_explode = static_cast<int16_t>(d < 0 ? 0 : d > 9 ? 9 : d);
            break;
        }
        case PRINTER: ini_add_printer(value); break;
        case RAMDRIVE:
            if (value[0]) {
                // The swap file's name is this directory and "swapfile.qax": end it with a separator.
                size_t n = std::strlen(value);
                if (value[n - 1] != '\\' && value[n - 1] != '/' && value[n - 1] != ':' && n + 1 < sizeof value)
                    std::strcat(value, "\\");
                // A repeated key replaces the earlier path, while an empty value keeps it.
                if (ini_ram_drive) mem_near_free(ini_ram_drive, "QRD");
                ini_ram_drive = mem_near_strdup("Ram Drive Path", value);
            }
            break;
        case WINDOW:
            // Renaming keeps the settings already made in the scheme; later Window lines append a
            // new one with default colours.
            if (w && !std::strcmp(w->name, "start")) copy_trimmed(w->name, value, sizeof w->name);
            else ini_add_scheme(value);
            break;
        case MONO:
            if (w) w->mode = (value[0] == 'M' || value[0] == 'm') ? 'm' : 'c';
            break;
        case LINESTYLE:
            if (w) {
                std::strncpy(w->line_style, value, sizeof w->line_style - 1);
                w->line_style[sizeof w->line_style - 1] = 0;
            }
            break;
        case COLOUR: {
            // Parsed before the test for a scheme, so an unknown colour is reported either way.
            uint8_t a = ini_parse_colours(value);
            if (w) w->attributes[k.arg] = a;
            break;
        }
        }
        return;
    }
    err_raise(10222, "INI: unknown command:", line);
}

void ini_parse_file(buffered_file* f) {
    while (char* line = fio_read_line(f)) ini_parse_line(line);
}

// When the file cannot be opened, the old schemes, printers and path are already gone and what
// ini_reset set up stands.
bool ini_load(const char* name) {
    ini_reset();
    buffered_file* f = fio_open("r", name);
    if (!f) return false;
    ini_parse_file(f);
    fio_close(f);
    if (!ini_scheme_count) ini_add_scheme("default");
    return true;
}

// Both outputs need FIO_NAME_SIZE bytes. "C:\APP\RUN.EXE" gives "C:\APP\RUN.INI" and "RUN.INI".
void ini_file_names(char* beside_program, char* in_current_dir) {
    char program[FIO_NAME_SIZE] = "";
    path_program(program, sizeof program);
    // The program path with its extension replaced by ".ini".
    char* last = std::strrchr(program, '\\');
    // Searching from the last backslash keeps a dot in a directory name, as in "C:\V1.2\RUN", from
    // being taken for the extension.
    char* dot = std::strrchr(last ? last : program, '.');
    if (dot) *dot = 0;
    std::snprintf(beside_program, FIO_NAME_SIZE, "%.*s.INI", FIO_NAME_SIZE - 5, program);
    const char* bare = std::strrchr(beside_program, '\\');
    std::snprintf(in_current_dir, FIO_NAME_SIZE, "%s", bare ? bare + 1 : beside_program);
}

// Tries the program's directory, then the current one, and creates the file when neither has it.
// name_out needs FIO_NAME_SIZE bytes and names the file that was opened; the caller closes it.
buffered_file* ini_open_for_reading(char* name_out) {
    char beside[FIO_NAME_SIZE], here[FIO_NAME_SIZE];
    ini_file_names(beside, here);
    std::strcpy(name_out, beside);
    buffered_file* f = fio_open("r", beside);
    if (!f) {
        std::strcpy(name_out, here);
        f = fio_open("r", here);
    }
    if (f) return f;
    ini_add_scheme("default");
    ini_write();
    // Read back what was written, from a fresh start, so its schemes are not doubled.
    ini_reset();
    // Both places are tried again because ini_open_for_writing can fall back to the current
    // directory.
    for (const char* name : {beside, here}) {
        std::strcpy(name_out, name);
        if ((f = fio_open("r", name))) return f;
    }
    err_raise(10000, "INI: Cannot write file", beside);
    return nullptr;
}

// Mode "w" does not cut an existing file, so old bytes past the new text remain until the file is
// resized.
buffered_file* ini_open_for_writing() {
    char beside[FIO_NAME_SIZE], here[FIO_NAME_SIZE];
    ini_file_names(beside, here);
    // Beside the program; where that directory may not be written, in the current directory.
    buffered_file* f = fio_open("w", beside);
    if (!f) f = fio_open("w", here);
    if (!f) err_raise(10000, "INI: Cannot write file", beside);
    return f;
}

void ini_write_flag(buffered_file* f, int value, const char* key) {
    char line[64];
    std::snprintf(line, sizeof line, "%s=%s", key, value ? "Yes" : "No");
    fio_write_line(f, line);
}

// A null text gives "key=" with nothing after it; for the RAM drive path the parser ignores such a
// line.
void ini_write_value(buffered_file* f, const char* key, const char* text) {
    char line[320];
    std::snprintf(line, sizeof line, "%s=%s", key, text ? text : "");
    fio_write_line(f, line);
}

void ini_write_color(buffered_file* f, uint8_t attribute, const char* key) {
    char colours[40];
    ini_colour_text(attribute, colours);
    ini_write_value(f, key, colours);
}

void ini_write_printers(buffered_file* f) {
    for (const char* p = ini_printers; p && *p;) {
        const char* end = std::strchr(p, '\n');
        // An entry without a final newline runs to the end of the string, and the step below then
        // adds no 1.
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char line[300];
        std::snprintf(line, sizeof line, "Printer=%.*s", static_cast<int>(n), p);
        fio_write_line(f, line);
        p += n + (end ? 1 : 0);
    }
}

void ini_write_shared_keys(buffered_file* f) {
    ini_write_flag(f, ini_flags & INI_MULTIUSER, "Multiuser");
    ini_write_flag(f, ini_flags & INI_MEM_STATUS, "Mem Status");
    ini_write_value(f, "Ram Disk", ini_ram_drive);
}

void ini_write_printer_block(buffered_file* f) {
    // The newline and the CR LF added to it read back as two empty lines, which ini_parse_line
    // skips.
    fio_write_line(f, "\n");
    ini_write_printers(f);
    fio_write_line(f, "\n");
}

void ini_write_scheme_names(buffered_file* f, const window_type& w) {
    // The Window line must come first, because the "+" lines after it apply to the scheme it
    // opens.
    ini_write_value(f, "Window", w.name);
    ini_write_value(f, "+Mono/Color", w.mode == 'm' ? "Mono" : "Color");
}

void ini_write_text_colours(buffered_file* f, const window_type& w) {
    static const char* const keys[] = {"+Normal", "+Low", "+Medium", "+High", "+Bold", "+Message"};
    // The slot number indexes the key table directly, so the table must follow the order of the
    // slots, with SLOT_NORMAL as 0.
    for (int slot = SLOT_NORMAL; slot <= SLOT_MESSAGE; slot++) ini_write_color(f, w.attributes[slot], keys[slot]);
}

// Unlike ini_load, this hands back the file still open, read to its end, for the caller to close;
// null means that it could be neither opened nor created.
buffered_file* ini_read_file() {
    ini_reset();
    char name[FIO_NAME_SIZE];
    buffered_file* f = ini_open_for_reading(name);
    if (f) ini_parse_file(f);
    return f;
}
