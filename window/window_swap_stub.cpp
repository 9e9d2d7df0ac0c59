// Stand-in for window swapping's writing of a saved screen image until it is built: images stay
// in memory. Weak, so the real swapping replaces it when linked.
#include "window/window.h"

[[gnu::weak]] bool win_swap_block_out(swap_block*) { return false; }
