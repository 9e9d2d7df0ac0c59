// What start-up and shutdown call in subsystems that are not built yet. Each is filled by its
// own subsystem; until then the stub file named beside each group stands in, doing the least
// that keeps a run going.
#pragma once
#include <cstdint>

// The exit built-in (core/exit_stub.cpp): what Quax:Exit leaves for the end of the program.
extern int16_t exit_code;  // the code given to Quax:Exit
extern char* exit_message; // its message ("Exit Msg"), or null
extern char* exit_command; // its command ("Exit Cmd"), or null

// Job slots (core/job_slots_stub.cpp).
int16_t job_select(int n);
void job_free_all();
bool job_exists(int n);              // slot n has been made
int16_t job_file_number();           // the current job's record file: 0 none, 1 the swap file
void job_clear_program_values();     // the current slot's saved program frame and window
// The INI file (core/ini_file_stub.cpp).
void ini_read();
void ini_free();
// Record files (core/record_files_stub.cpp).
void rec_alloc_buffers();
void rec_prepare_swap_file();
void rec_open_swap_file();
void rec_close_all(bool keep_swap);

// Frames and levels (lang/stack_frames_stub.cpp).
void run_pop_all_frames();           // pops frames until no current frame remains
void run_set_depth(int16_t depth);
void run_push_frame();
void run_release_levels();           // releases every level
// The global structure (lang/global_structure_stub.cpp).
void global_set_text(const char* member, const char* text);
void store_detach_global();
// Events (lang/global_events_stub.cpp): a handler class for a type in the global list.
void event_add_global(const char* class_name, const char* type);
// Source files and the project (lang/project_stub.cpp).
void class_read_command_line(int argc, char** argv, const char* arguments);
void class_run_project();
// The debugger (tools/debugger_stub.cpp): its method "start", run in its job.
void debugger_start();

// The window system and the display (window/display_stub.cpp).
void win_start_display();
void win_select();                   // the current job's top window becomes current
void disp_set_arrow_cursor();
void kbd_flush();
void disp_restore_mode();
void disp_restore_start_screen();    // the screen saved at start-up, given back
