// What start-up and shutdown call in subsystems that are not built yet. Each is filled by its
// own subsystem; until then the stub file named beside each group stands in, doing the least
// that keeps a run going.
#pragma once
#include <cstdint>

// Frames and levels (lang/stack_frames_stub.cpp; the depth and the first frame stand in
// lang/frame_stub.cpp).
extern int16_t run_depth;            // the stack depth
void run_pop_all_frames();           // pops frames until no current frame remains
void run_push_first_frame();         // pushes a frame at depth 1
void run_release_levels();           // releases every level
// The global structure: its members (lang/element.cpp) and its tie to the data file (core/store.cpp).
void global_set_text(const char* member, const char* text);
void store_detach_global();
// Events: a handler class for a type in the global list.
void event_add_global(const char* class_name, const char* type);
// Source files and the project (lang/project_stub.cpp).
void class_read_command_line(int argc, char** argv, const char* arguments);
void class_run_project();
// The main loop's call of the debugger's method "start" (core/entry.cpp; tests put their own).
void entry_debugger_start();

// The window system and the display (window/display_stub.cpp).
void win_start_display();
void win_select();                   // the current job's top window becomes current
void disp_set_arrow_cursor();
void kbd_flush();
void disp_restore_mode();
void disp_restore_start_screen();    // the screen saved at start-up, given back
