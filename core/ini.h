// The INI file: the switch word, the explode delay, the RAM-drive path, the printer list and the
// window colour schemes, read once at start-up from the file named after the program.
//
// Keys are matched on their first four letters without regard to case, yes/no values on their
// first two. When no INI file is found a default one is written and read back. The reader and the
// writer of the default file have a form in each program (dos/ini.cpp, window/win/ini.cpp); the
// parsing and the line writers here are shared.
#pragma once
#include <cstdint>

struct buffered_file;

enum : uint16_t {
    INI_MULTIUSER = 0x0001,  // record files locked on byte 0, no block cache
    INI_MOUSE = 0x0002,
    INI_BIOS = 0x0004,       // screen output through the video BIOS
    INI_MONO = 0x0008,
    INI_GRAPHICS = 0x0010,
    INI_MEM_STATUS = 0x0020, // memory checks and reports
    INI_DEBUG = 0x0040,
    INI_SCROLL = 0x0080,
    INI_ISXT = 0x0100,       // plain (not enhanced) keyboard services
    INI_ARROW = 0x0200,
};
inline constexpr uint16_t INI_DEFAULT_FLAGS = INI_SCROLL | INI_ISXT | INI_ARROW | INI_MOUSE;

// Colour slots of a scheme.
enum : int {
    SLOT_NORMAL = 0, SLOT_LOW, SLOT_MEDIUM, SLOT_HIGH, SLOT_BOLD, SLOT_MESSAGE,
    SLOT_BORDER = 22, SLOT_TITLE = 23, SLOT_SHADOW = 24, SLOT_COUNT = 25,
};

#pragma pack(push, 1)
// A named colour scheme. An attribute is the PC text attribute: low nibble the foreground,
// bits 4-6 the background, bit 7 a bright background.
struct window_type {
    uint8_t mode;           // 'm' monochrome or 'c' colour
    char name[20];          // at most 19 characters
    char line_style[9];     // frame style, at most 8 characters ("single")
    uint8_t attributes[SLOT_COUNT];
};
#pragma pack(pop)
static_assert(sizeof(window_type) == 55);

extern uint16_t ini_flags;
extern int16_t ini_explode;          // 0-9
extern char* ini_ram_drive;          // with a trailing backslash, or null
extern char* ini_printers;           // lines each ended by "\n", or null
extern window_type* ini_schemes;
extern int ini_scheme_count;
// The default colour texts of a new scheme, by slot (null: 0). One table in each program.
extern const char* const ini_default_colours[SLOT_COUNT];

// Reads the INI file, writing the default one first when none is found (a form of each program).
void ini_read();
// Writes the default INI file (a form of each program).
void ini_write();
void ini_free();
void ini_parse_line(const char* line);
void ini_set_flag(uint16_t mask, const char* value);
void ini_add_scheme(const char* name);
void ini_add_printer(const char* line);
int ini_colour_code(const char* text);
uint8_t ini_parse_colours(const char* text);
const char* ini_colour_name(int colour);
// The colour text of an attribute ("Light Blue/Bright White") into out (at least 40 bytes).
void ini_colour_text(uint8_t attribute, char* out);
// The line writers of the default file.
void ini_write_flag(buffered_file* f, int value, const char* key);
void ini_write_value(buffered_file* f, const char* key, const char* text);
void ini_write_color(buffered_file* f, uint8_t attribute, const char* key);
void ini_write_printers(buffered_file* f);

// Shared steps of both readers and writers.
// Step 1: the defaults (flags, no schemes, the scheme "start").
void ini_reset();
// The INI file's names: next to the program (the program path with ".ini"), and the bare name in
// the current directory. Both at least FIO_NAME_SIZE bytes.
void ini_file_names(char* beside_program, char* in_current_dir);
// Opens the INI file for reading (beside the program, else in the current directory); when there
// is none, writes the default one and opens that. Null after raising 10000 when that fails.
buffered_file* ini_open_for_reading(char* name_out);
// Opens the default file for writing (beside the program, else in the current directory). Null
// after raising 10000.
buffered_file* ini_open_for_writing();
// Reads every line of an open INI file; the caller closes it.
void ini_parse_file(buffered_file* f);
// Steps 1 to 4 of reading: the defaults, the file found (or written), every line parsed. The file
// stays open for the caller to close; null after an error.
buffered_file* ini_read_file();
// Pieces of the default file that both programs write: Multiuser, Mem Status and Ram Disk; the
// printer lines between two separator lines; a scheme's name and mode; its six text colours.
void ini_write_shared_keys(buffered_file* f);
void ini_write_printer_block(buffered_file* f);
void ini_write_scheme_names(buffered_file* f, const window_type& w);
void ini_write_text_colours(buffered_file* f, const window_type& w);
// Reads a named INI file into the tables (the defaults first); false when it cannot be opened.
bool ini_load(const char* name);
