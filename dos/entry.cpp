// The quaxdos forms of start-up and shutdown: the break handlers, the memory figures as found,
// the "args" text from the argument vector, and a shutdown that gives the screen back and can
// hand over to the command given to Quax:Exit; and Quax:System, the shell.
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "core/cache.h"
#include "core/entry.h"
#include "core/entry_seams.h"
#include "core/error.h"
#include "core/flush_seams.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/value.h"
#include "platform/os/process.h"
#include "platform/pc/pc.h"

// The DOS keyboard and mouse (dos/keyboard_mouse_stub.cpp until they are built).
void kbd_install_break();
void kbd_restore_break();
void mse_reset();
void mse_hide_all();
void mse_show();
// The DOS screen driver (dos/screen_stub.cpp until it is built): the job's screen image saved and
// brought back, the hardware cursor put at the current window's cursor, the screen cleared; the
// current window forgotten.
void disp_save_job_screen();
void disp_cursor_to_window();
void disp_clear_screen();
void disp_activate_job_screen();
void win_clear_current();

void quaxinit(int argc, char** argv, const char* /*arguments*/) {
    if (!startup_once) {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetenv(FE_DFL_ENV);
        kbd_install_break();
        state_set(numbers_recognised);
        int local = 0;
        mem_init_figures(&local);
        // The figures as found, not shared out as the windowed program does.
        mem_set_start_figures(mem_far_left_kb(), mem_near_left_kb());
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
    // The terminal goes back to the user now, so the exit message and the exit command's output
    // land on the user's own screen and stay there.
    pc_stop();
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
        pc_console_print((std::string(exit_message).substr(0, 255) + "\n").c_str());
    }
}

int quaxbye() { return entry_bye(dos_give_back, dos_exit_step); }

quax* entry_quax_system(quax* command) {
    win_select();
    // The whole command goes to the interpreter: cutting it could change what it does.
    std::string text;
    if (command)
        if (const char* t = qtos(command)) text = t;
    mse_hide_all();
    disp_save_job_screen();
    if (!text.empty()) disp_cursor_to_window();
    // Give up everything the other program could make us lose.
    mem_flush('n');
    rec_close_handles();
    job_swap_out();
    rec_free_buffers();
    kbd_flush();
    if (text.empty()) {
        disp_restore_mode();
        disp_clear_screen();
    }
    // The command writes to the terminal and may read it: it gets the user's own screen.
    pc_console_lend();
    if (text.empty()) std::printf("Type 'EXIT' to Return to Quax!\n");
    win_clear_current();
    if (mem_status_on) mem_write_report();
    int result = os_process_run(text.c_str());
    pc_console_take_back();
    // Bring the program back.
    std::fesetenv(FE_DFL_ENV);
    rec_alloc_buffers();
    job_swap_in();
    cache_init();
    run_reload_frames();
    win_restore_job();
    disp_activate_job_screen();
    mse_show();
    return itoq(result);
}
