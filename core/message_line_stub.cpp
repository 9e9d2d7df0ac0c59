// Stand-in for the current window's message line until windows exist: the lock wait's text goes
// to the standard error stream.
#include <cstdio>
#include "core/blocklink.h"

void rec_show_wait_message(const char* text) { std::fprintf(stderr, "%s\n", text); }
void rec_restore_message() {}
