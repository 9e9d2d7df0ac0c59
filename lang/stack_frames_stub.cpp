// Stand-in for the interpreter's frames and levels until they are built: only the stack depth is
// kept. Weak, so the real frames replace it when linked.
#include "core/entry_seams.h"

static int16_t stub_depth = 0;

[[gnu::weak]] void run_pop_all_frames() {}
[[gnu::weak]] void run_set_depth(int16_t depth) { stub_depth = depth; }
[[gnu::weak]] void run_push_frame() { stub_depth++; }
[[gnu::weak]] void run_release_levels() {}
