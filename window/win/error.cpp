// The fatal-error box of quaxwin: a message box titled "Error" with the exclamation icon.
#include "core/error.h"

int msg_box_text(const char* title, const char* text, const char* type); // window/msgbox_stub.cpp

void err_show_fatal(const char* text) { msg_box_text("Error", text, "ok!"); }
