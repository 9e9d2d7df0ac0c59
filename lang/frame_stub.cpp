// Stand-in for the interpreter's frames and current line until they are built: no line is being
// run, there is one frame value and a depth, and storing or pushing frames does nothing.
#include <cstdint>
#include "core/value.h"

[[gnu::weak]] quax run_frame = {};
[[gnu::weak]] int16_t run_depth = 0;
[[gnu::weak]] const char* run_line_text = nullptr; // the line being run, or null

[[gnu::weak]] const char* run_current_line_text() { return run_line_text; }
[[gnu::weak]] void run_store_frames() {}
[[gnu::weak]] void run_reload_frames() {}
[[gnu::weak]] void run_load_line(quax*) {}
[[gnu::weak]] void run_push_first_frame() {}
