// The headless PC: no terminal; keys come from a key script, the screen goes to a file.
//
// QUAX_KEYS=FILE names the key script. QUAX_SCREEN=FILE receives the screen when the run ends.
// QUAX_ROWS sets the screen's rows (25 by default, at most 204). The clock is virtual: it moves
// only by waits, so a scripted run does the same every time.
//
// The key script. Items are separated by blanks or line ends; each waits until the program
// does (it has found the keyboard empty and the screen has stopped changing, or has looked 64
// times in a row without a key), so a dump shows the screen after everything typed before it was
// handled. After a click the next item also waits until the program's mouse polls have seen the
// button go down and come up (a program that does not read the mouse loses the click).
//
//   enter_key  alt_x_key  f10_key   a key by the system's own name: "alt_", "ctrl_" and
//   ctrl_page_up_key  back_tab_key  "shift_" before the key, "_key" after it ("space_bar" and
//   shift_f4_key  A_key  ctrl_]_key its kin end in "bar"); one character before "_key" is the
//                                   key that types it ("A_key" types A, "ctrl_a_key" Ctrl-A)
//   "some text"                     the characters typed one after another, in UTF-8 (each must
//                                   be in code page 437); \" and \\ stand for " and \ inside
//   wait 50                         50 hundredths of a second pass with no input
//   break                           Ctrl-Break (so does ctrl_break_key)
//   dump FILE                       the screen now, to FILE (relative to the start directory)
//   move ROW COL                    the mouse to a cell (rows and columns count from 0 at the
//                                   top left, as the screen's own do)
//   click ROW COL [left|right|middle]   a press and release there (the left button by default)
//   dclick ROW COL [button]         two clicks
//   press ROW COL [button]          the button goes down and stays down
//   release [button]                and comes up (every button when none is named)
//   { "ab" enter_key break }        keys, texts and breaks typed ahead: given all at once, as
//                                   a fast typist would, without waiting for the program
//   # a comment                     from "#" followed by a blank to the line's end
//
// When the program wants a key and the script has no more (it reads one, or says it is idle
// waiting for one), the run ends: "key script exhausted" on stderr and exit status 125, so no
// scripted run ever waits for a person. Looks alone end it only after a million in a row. Without
// QUAX_KEYS the script is empty. A script that does not parse ends the run at start with its
// file, line and the item, and status 2.
//
// The screen dump: the rows of characters as UTF-8 (code page 437 drawn as Unicode, blanks at
// the end of a row left off), an empty line, then the rows of attributes, two hex digits a cell.
#pragma once

bool pc_screen_dump(const char* path);
