// The quaxdos forms of start-up and shutdown: the break handlers, the memory figures as found,
// the "args" text from the argument vector, and a shutdown that gives the screen back and can
// hand over to the command given to Quax:Exit.
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "core/entry.h"
#include "core/entry_seams.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "platform/os/process.h"

// The DOS keyboard and mouse (dos/keyboard_break_stub.cpp until they are built).
void kbd_install_break();
void kbd_restore_break();
void mse_reset();

void quaxinit(int argc, char** argv, const char* /*arguments*/) {
    if (!startup_once) {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetenv(FE_DFL_ENV);
        kbd_install_break();
        state_set(numbers_recognised);
        int local = 0;
        mem_init_figures(&local);
        // The figures as found, not shared out as the windowed program does.
        mem_start_far_k = mem_far_left_kb();
        mem_start_near_k = mem_near_left_kb();
        int32_t t = mem_start_far_k / 10;
        mem_threshold = static_cast<int16_t>(t < 30 ? 30 : (t > 32767 ? 32767 : t));
        entry_keep_paths();
        entry_first_init_rest();
    } else {
        entry_reinit();
    }
    std::string tail;
    for (int i = 1; i < argc && argv; i++) {
        tail += ' ';
        tail += argv[i] ? argv[i] : "";
    }
    entry_init_tail(tail);
}

static void dos_give_back(bool started) {
    if (started) {
        mse_reset();
        kbd_restore_break();
        kbd_flush();
        disp_restore_mode();
        disp_restore_start_screen();
    } else {
        kbd_restore_break();
        disp_restore_mode();
    }
}

// The exit command takes over the process: its status becomes the program's. On the fatal path
// it does not run, so a failed program never ends with a command's success.
static void dos_exit_step() {
    if (exit_command && exit_command[0] && !entry_fatal_path()) {
        int status = os_process_run(exit_command);
        if (status >= 0) {
            std::fflush(nullptr);
            std::exit(status);
        }
        std::printf("Unable to execute \"%s\"\n", exit_command);
    } else if (exit_message && exit_message[0]) {
        std::printf("%.255s\n", exit_message);
    }
}

int quaxbye() { return entry_bye(dos_give_back, dos_exit_step); }
