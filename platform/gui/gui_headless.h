// The headless backend of the window system: the whole model with no display, for tests and
// scripts. The user is a key script; what the windows show is written as a screen dump.
//
// Cells. The screen is 640 by 400 pixels and the font 8 by 14, so with the display's two-pixel
// line gap a window's client area is a grid of 8 by 16 pixel cells (25 rows of 80 at most).
// Text drawn at a pixel lands in the cell whose column holds x and whose row is nearest to y.
//
// The key script (QUAX_KEYS=FILE): one command a line; blank lines and lines that begin with "#"
// are skipped; words are separated by blanks and a word in double quotes may hold blanks and the
// escapes \" \\ \n \t. The script is read as UTF-8 and turned into code page 437. Commands go to
// the active window (else the newest shown one), one command each time the program looks for
// input and finds the queue empty:
//   key NAME...              keys, pressed and released in turn. NAME is a base key with any of
//                            the prefixes "shift+", "ctrl+", "alt+" and "caps+" (the Caps Lock key
//                            held down); bases: a letter, a digit, a punctuation character, enter,
//                            esc, tab, backspace, space, up, down, left, right, home, end, pgup,
//                            pgdn, ins, del, help, f1..f12, break, capslock, numlock.
//                            e.g. "key alt+x", "key shift+tab", "key ctrl+break", "key alt+f4".
//   text "TEXT"              types the characters, with Shift where a US keyboard needs it.
//   click [left|right|middle] ROW COL [double]
//                            presses and releases a button over the cell (from 0) of the client
//                            area; over a push button, check box or radio button it clicks that.
//   wait N                   no input for N hundredths of a second (a blocking wait ends it).
//   menu "LABEL"...          chooses the item of the menu bar reached through these labels (the
//                            "&" and the shortcut column left out, case ignored); "menu #ID" by id.
//   button "LABEL" | #ID     clicks the window's child control with that label or id.
//   answer ok|cancel|yes|no  answers the message box that is up. While a box is up only "answer",
//                            "key" (Enter, Esc and hot letters act as on the dialog) and "wait"
//                            may follow.
//   close                    the close request of the window's system menu.
//   minimise                 the user makes the window an icon.
//   restore "CAPTION"        the user opens the icon of the window with this caption.
//   activate "CAPTION"       the user activates the window with this caption.
//   compact                  the system asks the program to compact memory.
//   dump FILE                writes the screen dump to FILE now.
// When the program waits for input (a blocking wait, a message box, or 10000 polls that found
// nothing) after the last command, the run ends: "key script exhausted" on stderr, the screen
// dump written, exit status 125. End a script with "wait N" to let the program run on for a
// while. A command that cannot be carried out ends the run the same way with its line number.
//
// The screen dump (QUAX_SCREEN=FILE, written at exit and by gui_close): for each top-level
// window in the order of creation a line
//   window H "CAPTION" COLSxROWS at X,Y shown|hidden|minimised [active] [focus]
// then the menu bar ("menu" and the bar's labels; a line "menu LABEL: ITEM | - | ..." per pop-up,
// "LABEL > SUB:" for a nested one, TAB written as \t), "menu open ..." while a menu is tracked,
// one line per child control
//   pushbutton|defpushbutton|checkbox|radiobutton H id N "LABEL" at X,Y size WxH [checked]
//   [pushed] [focus]
// "caret ROW,COL shown|hidden" when the window holds the caret, then ROWS lines of characters
// (UTF-8) and ROWS lines of attributes (two hex digits a cell: background, foreground). An open
// message box comes last: box "CAPTION" TYPE, then its text lines indented by two blanks.
#pragma once
#include <string>
#include <string_view>

// Replaces the key script (tests); the text has the syntax above.
void gui_headless_script(std::string_view text);
// The screen dump as it would be written now.
std::string gui_headless_dump();
// One window's characters (row by row, code page 437 bytes) and attributes.
std::string gui_headless_chars(unsigned short hwnd, int row);
std::string gui_headless_attrs(unsigned short hwnd, int row);
