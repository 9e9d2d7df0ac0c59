// Stand-in for the current window's message line until windows exist: the lock wait's text is
// kept, and nothing is drawn. A test may ask to be told when the wait begins.
#include "core/blocklink.h"

const char* rec_stub_message = nullptr; // the text the lock wait last showed
void (*rec_stub_on_message)() = nullptr;

void rec_show_wait_message(const char* text) {
    rec_stub_message = text;
    if (rec_stub_on_message) rec_stub_on_message();
}
void rec_restore_message() {}
