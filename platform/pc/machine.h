// What the parts of the PC share among themselves (not for the DOS layer: see pc.h).
//
// The backends feed the keyboard and the mouse and show video memory; the keyboard calls the
// backend's input poll whenever it finds nothing waiting. The PC keyboard's key table lives in
// keyboard.cpp: a row per physical key with the BIOS word of each shift state, shared by the
// terminal's decoder and the key script.
#pragma once
#include "platform/pc/pc.h"
#include <cstddef>
#include <string>
#include <string_view>

// ---- Backends (machine.cpp) ---------------------------------------------------------------------

struct pc_backend {
    void (*start)();
    void (*stop)();
    // Looks for input once the keyboard is empty. wait: the program blocks on a read and input
    // must come (the headless backend ends the run when its script is out).
    void (*poll)(bool wait);
    // The program waits for input and has nothing else to do (the idle call): the headless
    // backend ends the run when its script is out and no key waits.
    void (*idle)();
    // Another program uses the terminal meanwhile (null: nothing to lend): lend gives back the
    // user's screen and line discipline, take_back draws the program's screen anew.
    void (*lend)();
    void (*take_back)();
};
extern const pc_backend pc_backend_headless;
extern const pc_backend pc_backend_terminal;

// The program is waiting: the keyboard was found empty twice with no key read and no change of
// the screen between (or many times with no key read). The key script steps only then.
bool pc_machine_quiet();
// Every service starts the machine on first use; after pc_stop only pc_start starts it again, so
// what the DOS layer does while shutting down never brings the terminal back.
void pc_machine_need();
void pc_machine_activity(); // a key was read or the screen changed: not waiting
[[noreturn]] void pc_machine_fail(const char* fmt, ...); // message on stderr, status 2
// A file name of a setting or the key script: relative ones lie in the start directory.
std::string pc_machine_path(const char* name);

// ---- Keyboard (keyboard.cpp) --------------------------------------------------------------------

enum : uint8_t { pc_mod_shift = 1, pc_mod_ctrl = 2, pc_mod_alt = 4 };

struct pc_key {
    const char* name; // as the system's key names spell the key (without prefixes and "_key")
    uint16_t plain, shift, ctrl, alt; // BIOS words of the enhanced keyboard; 0 = none
};
// The word of a key with modifiers: alt before ctrl before shift, as the BIOS decides; 0 when the
// keyboard gives nothing for that combination.
uint16_t pc_key_word(const pc_key& key, uint8_t mods);
const pc_key* pc_key_find(std::string_view name);
// The word that typing character c (code page 437) gives: its key when it has one, else the
// character with scan code 0 (as typed on the keypad with Alt).
uint16_t pc_key_char_word(uint8_t c);
// A character with modifiers (for Alt-x from the terminal, "alt_x_key" from the script): the
// key that gives c unshifted (else shifted), with mods; 0 when none.
uint16_t pc_key_char_mod_word(uint8_t c, uint8_t mods);

void pc_kbd_push(uint16_t word);
// A break arrived (vector 1Bh or 23h): runs the vector; when one is installed, its key waits for
// the next read. Without one, Ctrl-C is an ordinary key and a break is dropped.
void pc_kbd_break(uint8_t vector);
// The signal handler's half of a break: only sets flags (async-signal-safe).
void pc_kbd_signal_break();
bool pc_kbd_signal_default(); // no handler for vector 1Bh: SIGINT ends the program
void pc_kbd_reset();
size_t pc_kbd_waiting();
uint32_t pc_kbd_reads(); // keys read so far

// ---- Video (video.cpp) --------------------------------------------------------------------------

void pc_video_reset(int rows);
// The cell as shown: video memory of the active page with the mouse cursor laid over it.
uint16_t pc_video_shown_cell(int row, int col);
pc_cursor pc_video_active_cursor();
bool pc_video_cursor_hidden();
// True when video memory or the cursor changed since the last call.
bool pc_video_changed();
std::span<const uint8_t> pc_video_page_bytes(); // the active page

// ---- Mouse (mouse.cpp) --------------------------------------------------------------------------

void pc_mouse_reset_state(bool present);
bool pc_mouse_visible();
int pc_mouse_row();
int pc_mouse_col();
uint16_t pc_mouse_overlay(uint16_t cell); // the cell with the text cursor drawn on it
void pc_mouse_move(int row, int col);
void pc_mouse_buttons(uint16_t buttons);
uint16_t pc_mouse_held();
// Down until the driver has reported it once, then up: one press as a poll sees it.
void pc_mouse_click(uint16_t button);
// False from a click until the driver has reported it down and then up again.
bool pc_mouse_settled();
void pc_mouse_settle(); // the program does not read the mouse: forget the click

// ---- Ports (ports.cpp) --------------------------------------------------------------------------

void pc_port_close_all();

// ---- Code page 437 (cp437.cpp)
// --------------------------------------------------------------------

char32_t pc_cp437_to_unicode(uint8_t c);
int pc_cp437_from_unicode(char32_t u); // -1 when the character is not in the code page
// Appends the UTF-8 form of c to out; returns the new end.
char* pc_utf8_put(char* out, char32_t c);
// Decodes one UTF-8 character from s; returns its length (0: incomplete, -1: invalid).
int pc_utf8_get(std::string_view s, char32_t* c);
