// The keyboard buffer, key codes and key names.
//
// Keys and mouse buttons reach the system as 16-bit key codes: 1-255 a character, 600 + the BIOS
// scan code a key without one, 800-805 the mouse buttons and their double presses, 813
// Ctrl-Break; in quaxwin the bits 0x2000 (shift), 0x4000 (alt) and 0x8000 (ctrl) may be added.
// They queue in one keyboard buffer, filled by the window procedure (quaxwin) or by the BIOS and
// mouse poll (quaxdos), and the program sees them only as key names ("enter_key", "alt_x_key",
// "left_mouse_dclick"). This module owns the buffer, the key wait with its idle work, the
// translation between codes and names and the Kbd built-ins. The poll and the mouse have a form
// per program: window/win/keyboard.cpp and dos/keyboard.cpp.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

inline constexpr uint16_t KEY_ESC = 27;
inline constexpr uint16_t KEY_BACK_TAB = 615;
inline constexpr uint16_t KEY_ALT_X = 645;
inline constexpr uint16_t KEY_MOUSE_LEFT = 800;
inline constexpr uint16_t KEY_BREAK = 813;
inline constexpr uint16_t KEY_SHIFT_BIT = 0x2000, KEY_ALT_BIT = 0x4000, KEY_CTRL_BIT = 0x8000;

// --- The buffer ----------------------------------------------------------------------------------
extern uint16_t* keyboard_buffer;      // tag "Keyboard Buffer"; null while empty after a flush
extern uint16_t kbd_count, kbd_capacity;
extern uint8_t kbd_guard;              // set while the buffer changes: polls and pops see nothing
extern uint16_t kbd_last_pushed;       // the last key pushed (read by the window procedure)
extern uint16_t pending_key;           // returned by the next wait before the buffer
extern int32_t kbd_busy_timer;         // when the last key wait ended; 0 while waiting
extern int16_t mouse_row, mouse_col;   // the mouse in cells of the current window
extern int16_t mouse_buttons;          // quaxwin: the buttons held (1 left, 2 right, 4 middle)

void kbd_push_key(uint16_t key);
void kbd_push_front(uint16_t key);
uint16_t kbd_pop_key();                // 0 when empty or while the guard is set
// Drops every waiting key (the BIOS keyboard's too), frees the buffer, forgets held buttons.
void kbd_flush();
// Buttons as a key: 800-802, 803-805 for a second press within 40 hundredths, 0 for none.
uint16_t kbd_mouse_key(int16_t buttons);
void kbd_reset_idle();

// The next key without taking it; 0 when none (a form per program).
uint16_t kbd_poll();
// Waits for the next key, doing the idle work meanwhile; 0 when the quit flag or an exit request
// ended the wait.
int16_t kbd_wait_key();
// One key waited for with the keyboard emptied before and after; true for Esc (both forms of
// win_wait_escape with a window).
bool kbd_wait_escape();
// One key as a value for the language: its name, passed through the key event, the menus and the
// fields when events is set; null for none.
quax* kbd_read_key(bool events);
// The same at the current window's cursor, in the cursor shape given; null when the cursor lies
// outside the screen.
quax* kbd_read_key_at_cursor(const char* shape);

// --- Names ---------------------------------------------------------------------------------------
// The name of a key code, as a text of at most 31 characters (the buffer's).
void kbd_key_name(uint16_t key, char out[32]);
// key_to_name: the name as a permanent value, kept as the job's last key; the mouse members of
// the window's structure set for a mouse key.
quax* key_to_name(uint16_t key);
uint16_t name_to_key(const char* name);
// A key value's name in lower case, as the field and menu loops compare it ("" for null).
std::string kbd_lower_name(quax* key);

// What both forms of kbd_poll share: the busy marker a while after the last key wait, and the
// result (the pending key, else the first key of the buffer, else 0).
void kbd_busy_check();
uint16_t kbd_poll_result();

// --- The forms of each program -------------------------------------------------------------------
void kbd_install_break();
void kbd_restore_break();
// Drains the BIOS keyboard (quaxdos); nothing in quaxwin.
void kbd_drain_device();
// One pass of the key wait after the idle stages: quaxwin dispatches a message (blocks for one
// after the last stage); quaxdos does nothing and polls again.
void kbd_wait_pass(bool last_stage_done);
// Before Kbd:Hit polls: quaxwin dispatches every waiting message.
void kbd_pump_all();
void mse_reset();
void mse_position();
bool mse_hide(int16_t top, int16_t left, int16_t rows, int16_t cols);
void mse_show(bool hidden);

// --- What the key path asks of menus and fields --------------------------------------------------
// A key name offered to the current menu's mouse handling (may replace it; null drops it), and
// the name routed to the window's menus and fields, whose result is the key read.
quax* menu_mouse_key(quax* name);
quax* menu_route_key(quax* name);

// --- Built-ins -----------------------------------------------------------------------------------
quax* kbd_builtin_get(quax* shape);
quax* kbd_builtin_put(quax* text);
quax* kbd_builtin_bye();
quax* kbd_builtin_hit();
quax* kbd_builtin_got();
