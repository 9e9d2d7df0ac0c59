// The fatal-error box of quaxwin: a native message box titled "Error" with the exclamation icon.
#include "core/error.h"

void win_message_box(const char* text, const char* caption); // window/win/message_box.cpp

void err_show_fatal(const char* text) { win_message_box(text, "Error"); }
