// Message boxes: a title and a text with one or two buttons, waiting until a button is chosen or
// Esc is pressed. The language reaches them through Msg:Add; error reports and the fatal error
// call msg_box_text. quaxdos draws the box as a window of the system's own window types, centred
// on the screen, whose buttons are field items made from a fixed definition text and run by the
// window input loop; quaxwin shows a native message box of the same buttons.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

// The box types: Ok; Ok and Cancel; Yes and No; No and Yes (No the default).
enum msg_type : uint8_t { MSG_OK = 'o', MSG_CANCEL = 'c', MSG_YES = 'y', MSG_NO = 'n' };

// The box type a type word names (searched in the lower-cased word: "ok" or empty, "cancel",
// "yes", "no"), or 0 when it names none.
uint8_t msg_type_of(const char* type_word);
// A type word with "!" or "stop" shows the window type "error", any other "message".
bool msg_is_error(const char* type_word);

// Shows a box: true when it was left with a "yes" button (Ok, Yes), false for "no" (Cancel, No)
// or Esc, and false with error 801 for a type word that names no type. With expand, {..} in the
// title and the text are evaluated as they are shown; texts from errors are shown as they stand.
bool msg_show_box(const char* title, const char* type_word, quax* text, bool expand);
// The same for a text of lines separated by "\n" (empty lines kept, trailing ones dropped),
// never expanded: 1 for "yes", 0 for "no".
int msg_box_text(const char* title, const char* text, const char* type_word);

// The lines of a box's text joined by "\n": from the line given, while the lines are indented at
// least as deep as it, its indent left out; {..} evaluated with expand, and then a line ending
// in "&" joined with the next.
std::string msg_text_lines(quax* text, bool expand);

// The form of each program (dos/msgbox.cpp, window/win/message_box.cpp): shows the box of the
// type for a title and a text that are ready; true for "yes".
bool msg_box_form(uint8_t box_type, bool error, const char* title, quax* text, bool expand);
// quaxdos: the box as a window with its buttons (window/msgbox.cpp).
bool msg_box_in_cells(uint8_t box_type, bool error, const char* title, quax* text, bool expand);

quax* msg_builtin_add(); // Msg:Add
