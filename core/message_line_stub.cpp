// Stand-in for the current window's message line until windows exist: the lock wait's text is
// kept (for tests to see), and nothing is drawn.
#include "core/blocklink.h"

const char* rec_stub_message = nullptr; // the text the lock wait last showed

void rec_show_wait_message(const char* text) { rec_stub_message = text; }
void rec_restore_message() {}
