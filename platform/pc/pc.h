// The PC of quaxdos: the machine the DOS layer drives.
//
// A small PC of our own: text-mode video memory with the video BIOS, the equipment word, the
// BIOS keyboard (plain and enhanced), the Ctrl-C and Ctrl-Break vectors with DOS break checking,
// the mouse driver, the printer and serial BIOS, the DOS printer and auxiliary handles and the
// speaker. Each function stands for one service and keeps that service's result convention, so
// the DOS layer reads as it would on the real machine. The machine is shown by one of two
// backends: `terminal` (a real terminal through ncursesw) or `headless` (no terminal; keys come
// from a key script, see headless.h).
//
// Only dos/ calls this. Nothing here knows the system above it.
#pragma once
#include <cstdint>
#include <span>

// ---- The machine ------------------------------------------------------------------------------

enum pc_display_kind : uint8_t { pc_headless = 'h', pc_terminal = 't' };

// Starts the machine once: chooses the backend (QUAX_DISPLAY=headless|terminal; by default the
// terminal when stdin and stdout are terminals, else headless), sizes the screen (80 columns; the
// terminal's rows, or 25, or QUAX_ROWS when headless), loads the key script. A bad QUAX_DISPLAY
// or key script ends the process with a message and status 2. Later calls do nothing. Every
// service below starts the machine on its first use.
void pc_start();
// Gives the terminal back and writes the QUAX_SCREEN dump; also run at process exit (a fatal
// signal gives the terminal back as well). Services called after it do not start the machine
// again; pc_start does, afresh.
void pc_stop();
pc_display_kind pc_display();
// A command run by the program (or the command interpreter itself) gets the terminal as the
// user left it: pc_console_lend before it starts, pc_console_take_back when it has ended, which
// draws the whole screen again. Nothing to do when headless or not started.
void pc_console_lend();
void pc_console_take_back();
// Writes text (code page 437) to standard output as the user's own screen shows it: the
// characters above 127 as UTF-8 when the machine was shown in a terminal, else byte for byte.
void pc_console_print(const char* text);

// ---- Video memory and the video BIOS (interrupt 10h) -------------------------------------------

// Text-mode video memory: row-major, two bytes a cell (character, then attribute), page 0 at the
// start. Segment B800h (colour) and B000h (monochrome) both give the one screen.
uint8_t* pc_video_memory(uint16_t segment);
int pc_video_rows();
int pc_video_cols();

struct pc_video_mode {
    uint8_t mode;    // AL
    uint8_t columns; // AH
    uint8_t page;    // BH
};
struct pc_cursor {
    uint8_t start, end; // CH, CL: scan lines; start bit 20h hides the cursor
    uint8_t row, col;   // DH, DL
};

void pc_video_set_mode(uint8_t mode);                             // 00h: clears the screen
void pc_video_set_cursor_shape(uint8_t start, uint8_t end);       // 01h
void pc_video_set_cursor(uint8_t page, uint8_t row, uint8_t col); // 02h
pc_cursor pc_video_get_cursor(uint8_t page);                      // 03h
void pc_video_select_page(uint8_t page);                          // 05h
// 06h and 07h: scroll the rectangle up or down by n lines, filling with blanks in attribute;
// n = 0 (or n at least the rectangle's height) clears it.
void pc_video_scroll_up(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right);
void pc_video_scroll_down(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right);
uint16_t pc_video_read_cell(uint8_t page); // 08h: attribute << 8 | character at the cursor
// 09h: the character with its attribute, count times from the cursor on (the cursor stays).
void pc_video_write_cells(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count);
pc_video_mode pc_video_get_mode(); // 0Fh
// 11h/30h with BH = 0: DL = rows - 1, CX = bytes per character of the font.
struct pc_font_info {
    uint8_t rows_minus_1;
    uint16_t bytes_per_char;
};
pc_font_info pc_video_font_info();
// 1Ah/00h: AL = 1Ah when the call is supported; the active display code goes to *active.
uint8_t pc_video_display_combination(uint8_t* active);
// Interrupt 11h: the equipment word (video bits 30h: 20h colour, 30h monochrome).
uint16_t pc_equipment();

// ---- Keyboard BIOS (interrupt 16h) -------------------------------------------------------------
// A word is scan code << 8 | character. The plain services give the word of an XT keyboard (E0h
// of the grey keys becomes 0); the enhanced ones keep it.

uint16_t pc_kbd_read();               // 00h: waits for a key
uint16_t pc_kbd_read_ext();           // 10h
bool pc_kbd_peek(uint16_t* word);     // 01h: a key waits (it stays); word may be null
bool pc_kbd_peek_ext(uint16_t* word); // 11h
// Interrupt 28h, the idle call: the program is waiting for a key and polls for it. A peek alone
// may be part of a long loop; a program that says it is idle is waiting for input, so a headless
// run whose key script is out ends here (a peek ends it only after a great many looks in a row
// that found nothing, so a loop that only polls cannot hang a run).
void pc_kbd_idle();

// ---- Ctrl-Break and Ctrl-C (interrupts 1Bh and 23h; DOS functions 33h, 35h, 25h) -------------
// A handler runs as the interrupt would: possibly inside a signal handler, so it may only set a
// flag. SIGINT, the key script's "break" and Ctrl-Break run vector 1Bh; Ctrl-C typed in the
// terminal runs vector 23h. While a vector is installed, its break also leaves its own key
// (0000h for Ctrl-Break, 2E03h for Ctrl-C) for the next read, ahead of anything typed and never
// seen by the peek services, as the break handler's caller expects: it tests its flag, then
// reads the break's key. Without a handler, Ctrl-C is the ordinary key 2E03h.

using pc_handler = void (*)();
inline constexpr uint8_t pc_vector_ctrl_c = 0x23;
inline constexpr uint8_t pc_vector_break = 0x1B;
pc_handler pc_break_get_vector(uint8_t vector);               // 35h; null = the default
void pc_break_set_vector(uint8_t vector, pc_handler handler); // 25h
uint8_t pc_break_get_checking();                              // 33h/00h
void pc_break_set_checking(uint8_t on);                       // 33h/01h

// ---- Mouse driver (interrupt 33h) ---------------------------------------------------------------
// Positions are the driver's text-mode pixel coordinates: 8 per cell. The text cursor is drawn by
// the backend over the screen, never into video memory.

uint16_t pc_mouse_reset(uint16_t* buttons); // 0: FFFFh with a mouse, else 0; cursor hidden
void pc_mouse_show();                       // 1
void pc_mouse_hide();                       // 2
struct pc_mouse_status {
    uint16_t buttons; // BX: 1 left, 2 right, 4 middle
    uint16_t x, y;    // CX, DX
};
pc_mouse_status pc_mouse_get(); // 3
// 0Ah: kind 0 is the software text cursor: a cell shows (cell & screen_mask) ^ cursor_mask,
// the cell being attribute << 8 | character.
void pc_mouse_text_cursor(uint16_t kind, uint16_t screen_mask, uint16_t cursor_mask);

// ---- Printer and serial BIOS, DOS handles 3 and 4, the speaker ----------------------------------
// Output goes to files: QUAX_LPT1..QUAX_LPT4, QUAX_COM1..QUAX_COM4, QUAX_PRN (handle 4) and
// QUAX_AUX (handle 3); by default lpt1.prn, com1.prn, prn.prn, aux.prn in the start directory.
// Files are appended to, never cut.

enum : uint8_t {
    pc_lpt_timeout = 0x01,
    pc_lpt_io_error = 0x08,
    pc_lpt_selected = 0x10,
    pc_lpt_paper_out = 0x20,
    pc_lpt_not_busy = 0x80,
    pc_com_timeout = 0x80,
};
uint8_t pc_port_lpt_write(uint16_t port, uint8_t character); // 17h/00h: the status byte
uint8_t pc_port_lpt_status(uint16_t port);                   // 17h/02h
uint8_t pc_port_com_write(uint16_t port, uint8_t character); // 14h/01h: AH, bit 7 = failed
// 21h/40h on handle 3 or 4: the bytes written, -1 for another handle or a failed device. As on
// a DOS character device, the write ends before a Ctrl-Z (1Ah).
int pc_port_dos_write(uint16_t handle, std::span<const uint8_t> bytes);
// Timer channel 2 and the speaker: silent here; the call waits the duration (virtual time when
// headless).
void pc_port_tone(uint16_t hertz, uint32_t milliseconds);
