// The window procedure of the language windows and what it needs of the rest of quaxwin.
#pragma once
#include <cstdint>
#include "platform/gui/gui.h"
#include "window/window.h"

// Held down now (1), by their key messages: Shift, Ctrl, the Caps Lock key itself, Num Lock.
extern uint8_t shift_held, ctrl_held, caps_held, numlock_held;

long QuaxWndProc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam);
// The key messages; true when the key was used (else it goes to the default procedure).
bool wm_key_down(uint16_t vk, uint32_t lparam);
bool wm_key_up(uint16_t vk);
bool wm_char(uint8_t ch, uint32_t lparam);

// The language window of a display window, looked for through both jobs (windows written out are
// read back on the way); null when it is none.
window_record* win_find_by_handle(gui_handle hwnd);
// The program made an icon: the current window minimised, every other window hidden.
void win_minimise_all();
void win_minimise_chain(window_record* w);

// What commands need of menus and fields: the native menu command with this id run (true when
// one was found), a click on a native control turned into its key (window/win/controls.cpp), and
// the hot letters of the current window's native bar.
bool menu_wm_command(int16_t id);
void fld_wm_command(gui_handle control);
bool menu_is_bar_hot_letter(uint8_t c);
