// The quaxwin forms of start-up and shutdown: nine tenths of the free memory counted as far, the
// "args" text from the one command string, and a shutdown that shows the exit message in a box
// and never runs the exit command.
#include <cstdint>
#include <string>
#include "core/entry.h"
#include "core/entry_seams.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/runstate.h"

// The instance handles given to the entry; translated code and the INI reader read them.
extern "C" {
uint16_t qwin_hInstance = 0;
uint16_t qwin_hPrevInstance = 0;
}

// The message box of the display layer (window/win/message_box.cpp).
void win_message_box(const char* text, const char* caption);

void quaxinit(int /*argc*/, char** /*argv*/, const char* arguments) {
    if (!startup_once) {
        state_set(numbers_recognised);
        int local = 0;
        mem_init_figures(&local);
        entry_keep_paths();
        entry_first_init_rest();
    } else {
        entry_reinit();
    }
    std::string tail = " ";
    if (arguments) tail += arguments;
    entry_init_tail(tail);
}

static void win_give_back(bool started) {
    if (started) {
        disp_set_arrow_cursor();
        kbd_flush();
    }
    disp_restore_mode();
    if (started) disp_restore_start_screen();
}

// The exit message, unless a command was given; the command itself never runs here.
static void win_exit_step() {
    if (!(exit_command && exit_command[0]) && exit_message && exit_message[0])
        win_message_box(exit_message, "Message");
}

int quaxbye() { return entry_bye(win_give_back, win_exit_step); }
