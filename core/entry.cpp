// Entry, start-up and shutdown: quaxmain and the steps both forms of quaxinit and quaxbye share
// (see entry.h).
#include "core/entry.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "core/cache.h"
#include "core/entry_seams.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/cinterface.h"
#include "platform/os/clock.h"
#include "platform/os/path.h"

char* entry_program_path = nullptr;
char* entry_start_dir = nullptr;
bool entry_in_shutdown = false;
static bool entry_fatal = false; // the fatal path has begun

bool entry_fatal_path() { return entry_fatal; }

int entry_exit_status(int32_t code) { return code >= 0 && code <= 255 ? code : 255; }

int entry_fatal_status(int32_t code) { return code == 0 ? 1 : entry_exit_status(code); }

int16_t quaxmain(int argc, char** argv, const char* arguments) {
    quaxinit(argc, argv, arguments);
    class_read_command_line(argc, argv, arguments);
    class_run_project();
    int16_t file = job_slot_current ? job_slot_current->file_number : 0;
    if (file < 2 || job_table[1]) {
        while (quit_flag == 0) {
            quaxinit(argc, argv, nullptr);
            entry_debugger_start();
            class_run_project();
        }
    }
    return static_cast<int16_t>(quaxbye());
}

// Between two runs of the project the main loop starts the debugger, by name as any caller.
[[gnu::weak]] void entry_debugger_start() { qcall_values("debugger", "start", nullptr, 0); }

// A near copy of the host's answer; an empty text when the host gives none.
static char* entry_keep(const char* tag, bool (*get)(char*, int)) {
    char text[PATH_DOS_SIZE];
    if (!get(text, sizeof text)) text[0] = 0;
    return static_cast<char*>(mem_near_alloc(static_cast<uint32_t>(std::strlen(text) + 1), tag, text));
}

void entry_keep_paths() {
    entry_free_paths();
    entry_program_path = entry_keep("QPTH", path_program);
    entry_start_dir = entry_keep("QCDR", path_current_dir);
}

void entry_free_paths() {
    if (entry_program_path) mem_near_free(entry_program_path, "QPTH");
    if (entry_start_dir) mem_near_free(entry_start_dir, "QCDR");
    entry_program_path = entry_start_dir = nullptr;
}

void entry_first_init_rest() {
    rec_alloc_buffers();
    ini_read();
    mem_status_on = (ini_flags & INI_MEM_STATUS) != 0; // read once, for the whole run
    rec_prepare_swap_file();
    job_select(0);
    win_start_display();
    rec_open_swap_file();
    cache_init();
    state_set(startup_complete);
    run_depth = 1;
    run_push_first_frame();
    util_random_seed(static_cast<uint32_t>(os_clock_hundredths()));
    startup_once = 1;
}

// Unwinds the current job: its frames, its saved program values and its levels.
static void entry_unwind_job() {
    run_pop_all_frames();
    run_depth = 0;
    if (job_slot_current) job_slot_current->program_frame = job_slot_current->program_window = {};
    run_release_levels();
}

void entry_reinit() {
    if (job_table[1]) {
        job_select(1);
        entry_unwind_job();
        quax_return_tf = 0;
        run_depth = 1;
        run_push_first_frame();
        win_select();
        job_select(0);
    }
    entry_unwind_job();
    state_clear(exit_requested);
    quax_return_tf = 0;
    quit_flag = 0;
    store_detach_global();
    mem_flush('r');
    rec_open_swap_file();
    run_depth = 1;
    run_push_first_frame();
}

void entry_init_tail(const std::string& args_tail) {
    // Built to its length: a long command line is kept whole.
    std::string args = entry_program_path ? entry_program_path : "";
    args += args_tail;
    global_set_text("args", args.c_str());
    global_set_text("path", entry_start_dir ? entry_start_dir : "");
    event_add_global("hotkey", "key");
    event_add_global("trace", "trace");
    event_add_global("error", "error");
}

static void entry_bye_unwind() {
    if (state_has(error_pending)) err_report();
    quaxinit(0, nullptr, nullptr);
    run_depth = 0;
    if (entry_start_dir && entry_start_dir[0]) path_chdir(entry_start_dir);
    run_release_levels();
    mem_flush('n');
}

static void entry_bye_release() {
    rec_close_all(false);
    ini_free();
    job_free_all(); // with the path copies
    if (exit_code == 0 && mem_status_on) mem_write_report();
}

int entry_bye(void (*give_back)(bool started), void (*exit_step)()) {
    entry_in_shutdown = true;
    quit_flag = 0;
    bool started = state_has(startup_complete);
    if (started) entry_bye_unwind();
    give_back(started);
    if (started) entry_bye_release();
    exit_step();
    entry_in_shutdown = false;
    std::fflush(nullptr);
    if (entry_fatal) std::exit(entry_fatal_status(exit_code));
    if (!state_has(startup_complete)) std::exit(entry_exit_status(exit_code));
    return entry_exit_status(exit_code);
}

[[noreturn]] void entry_fatal_exit() {
    // A fatal error raised while a shutdown runs (the fatal one, or a flush inside quaxbye) ends
    // the process at once: the shutdown would only meet the same failure again.
    static int depth = 0;
    int status = entry_fatal_status(exit_code);
    if (++depth > 2) _exit(status);
    if (entry_fatal || entry_in_shutdown) {
        std::fflush(nullptr);
        std::exit(status);
    }
    entry_fatal = true;
    quaxbye();
    std::exit(status); // quaxbye ends the process on this path; this only makes sure
}

[[noreturn]] void entry_end_program() {
    quaxbye();
    std::exit(entry_exit_status(exit_code));
}
