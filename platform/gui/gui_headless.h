// The headless backend of the window system: the whole model with no display, for tests and
// scripts. The user is a key script; what the windows show is written as a screen dump.
//
// Cells. The screen is 640 by 400 pixels and the font 8 by 14, so with the display's two-pixel
// line gap a window's client area is a grid of 8 by 16 pixel cells (the screen holds 25 rows
// of 80); QUAX_GUI_SCREEN="WIDTHxHEIGHT" gives it another size in pixels.
// Text drawn at a pixel lands in the cell whose column holds x and whose row is nearest to y.
//
// The key script (QUAX_KEYS=FILE; without it the script is empty) is written as for the text-mode
// program where the two meet. Items are separated by blanks or line ends; "#" followed by a blank
// starts a comment to the end of the line. Each item is played when the program waits for its
// user (not while it only dispatches what waits, as in showing or closing a window: see
// gui_set_awaiting_user) and has found the queue empty, paint requests included, so what it
// does follows everything before it and a dump shows what the program has shown by then. Items
// go to the active window (else the newest shown one); keys, mouse items, close and minimise
// wait until there is one:
//   enter_key  alt_x_key  f10_key   a key by the system's own name: "alt_", "ctrl_" and "shift_"
//   shift_home_key  ctrl_]_key      before the base, "_key" after it ("space_bar" ends in "bar");
//   back_tab_key  A_key  break      one character before "_key" alone types that character
//                                   ("A_key" types A, "ctrl_a_key" is Ctrl-A); "break" and
//                                   "ctrl_break_key" are Ctrl-Break; here also "caps_" (the Caps
//                                   Lock key held down), "caps_lock_key" and "num_lock_key".
//                                   Bases: the letters, digits and punctuation, esc, enter, tab,
//                                   back_tab, backspace, space_bar, up_arrow, down_arrow,
//                                   left_arrow, right_arrow, home, end, page_up, page_down, ins,
//                                   del, help, f1..f12. Each comes as the key messages of the keys
//                                   pressed and released, and the character the key makes.
//   "some text"                     the characters typed one after another, in UTF-8 (each must
//                                   be in code page 437), with Shift where a US keyboard needs
//                                   it; \" and \\ stand for " and \ inside
//   wait 50                         50 hundredths of a second pass with no input (on the virtual
//                                   clock of a headless run, at once)
//   dump FILE                       the screen dump now, to FILE (relative to the start directory)
//   move ROW COL                    the mouse to a cell of the client area (from 0 at the top left)
//   click ROW COL [left|right|middle]   a press and release there (left by default); over a push
//                                   button, check box or radio button it clicks that control
//   dclick ROW COL [button]         two clicks
//   press ROW COL [button]          the button goes down and stays down
//   release [button]                and comes up (every button when none is named)
// and, for what only the window system has:
//   menu "File > Open"              chooses the menu bar item reached through these labels (the
//                                   "&" and the shortcut column left out, case ignored); "menu #7"
//                                   posts the command with id 7
//   button "Ok"  button #9          clicks the window's child control with that label or id
//   answer ok|cancel|yes|no         answers the message box that is up. While a box is up only
//                                   "answer", keys (Enter, Esc and the hot letters act as on the
//                                   dialog, other keys do nothing), "wait" and "dump" may come.
//                                   An answer waits for a box to come up, and so does a dump
//                                   just before an answer: that dump shows the box
//   close  minimise  compact        the close request of the system menu; the user makes the
//                                   window an icon; the system asks to compact memory
//   restore "CAPTION"  activate "CAPTION"   the user opens the icon of, or activates, that window
// When the program waits for input after the last item (a blocking wait, a message box, or
// 100000 polls in a row that found nothing), the run ends: "key script exhausted" on stderr, the
// screen dump written, exit status 125. An item that cannot be carried out (a menu item or a
// control that is not there) ends the run the same way with its line. A script that does not
// read ends the run at start with its file, line and the item, and status 2.
//
// The screen dump (QUAX_SCREEN=FILE, written at exit, by gui_close and by "dump"): for each
// top-level window in the order of creation a line
//   window H "CAPTION" COLSxROWS at X,Y shown|hidden|minimised [active] [focus]
// then the menu bar ("menu" and the bar's labels; a line "menu LABEL: ITEM | - | ..." per pop-up,
// "LABEL > SUB:" for a nested one, TAB written as \t), "menu open ..." while a menu is tracked,
// one line per child control
//   pushbutton|defpushbutton|checkbox|radiobutton H id N "LABEL" at X,Y size WxH [checked]
//   [pushed] [focus]
// "caret ROW,COL shown|hidden" when the window holds the caret; then, as the text-mode program
// dumps its screen, the rows of characters as UTF-8 (blanks at the end of a row left off), an
// empty line, and the rows of attributes, two hex digits a cell (background, foreground). An
// open message box comes last: box "CAPTION" TYPE, then its text lines indented by two blanks.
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
