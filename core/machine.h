// Machine-level services: the few routines that speak to the PC's BIOS, DOS and the mouse driver.
//
// Each is a thin wrapper with a fixed result convention that its callers rely on. Both programs
// carry the keyboard routines (quaxwin drains keystrokes with them when its keyboard buffer is
// emptied), the handle commit and the SHARE test; the break handler, the video and the mouse
// routines are quaxdos's. What is shared is here (core/machine.cpp); what reaches the machine has
// one form in dos/machine.cpp (the PC of platform/pc) and one in window/win/machine.cpp (quaxwin
// has no BIOS keyboard: nothing ever waits in it).
//
// The break flag is the only state shared with an interrupt handler: the handler only sets it, the
// program reads and clears it in one routine. A break that comes between the read and the clear
// is lost, which the caller accepts.
#pragma once
#include <cstdint>

// The handler of Ctrl-Break and Ctrl-C: sets the break flag and nothing else (safe in a signal).
void kbd_break_handler();
// 1 when the break flag was set since the last call (the flag is cleared), else 0.
int kbd_test_break();
// The key_code of a BIOS keystroke word (scan code << 8 | character): the character when it is
// not 0 and either the scan code is 0 or the character is not E0h (the grey keys of an enhanced
// keyboard); otherwise 600 + the scan code.
uint16_t kbd_key_of_word(uint16_t word);
// Waits for a keystroke (BIOS 16h function 00h; 10h for the enhanced form) and gives its key_code.
uint16_t kbd_bios_read();
uint16_t kbd_bios_read_ext();
// 1 when a keystroke waits (16h function 01h; 11h), else 0; the keystroke stays waiting.
int kbd_bios_peek();
int kbd_bios_peek_ext();
// Brings the file's directory entry and buffers up to date without closing it (DOS duplicates the
// handle and closes the duplicate): 0 on success, else the error code.
int util_commit_handle(int handle);
// 255 when SHARE is installed (file sharing and locks can be had), 0 when not.
int util_detect_share();

// quaxdos only.
// The character with the attribute count times from the row and column of the page (the video
// BIOS: the cursor set, then the character written).
void scr_write_run(uint8_t page, uint8_t character, uint8_t attribute, uint8_t row, uint8_t col, uint16_t count);
void scr_set_cursor(uint8_t page, uint8_t row, uint8_t col);
// The mouse driver's reset: 0xFFFF when a mouse driver is present, 0 when not.
uint16_t mse_driver_reset();
