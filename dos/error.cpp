// The fatal-error box of quaxdos: in text mode, or printed on the console before start-up is
// complete and while a fatal box is already up.
#include "core/error.h"
#include <cstdio>
#include "core/runstate.h"

static bool fatal_box_up = false;

void err_show_fatal(const char* text) {
    if (!state_has(startup_complete) || fatal_box_up) {
        // The bottom line of the screen; until the screen exists, the console's error stream.
        std::fprintf(stderr, "\n%s\n", text);
        std::fflush(stderr);
        return;
    }
    // An error while the box is up is printed, as before start-up.
    fatal_box_up = true;
    state_clear(startup_complete);
    quax_return_tf = 0;
    quit_flag = 0;
    err_box("Error", text, "Ok!");
}
