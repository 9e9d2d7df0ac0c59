// Stand-in for popping frames and releasing levels until the interpreter's frames are built:
// there are none to pop or release. Weak, so the real frames replace it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void run_pop_all_frames() {}
[[gnu::weak]] void run_release_levels() {}
