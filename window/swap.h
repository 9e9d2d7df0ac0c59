// Window swapping: windows that are not on top written out to the swap file and read back, and
// the freeing of a window record with its buffers.
#pragma once
#include "window/window.h"

// The window a link refers to, read back when it was written out; null for an empty link.
window_record* win_swap_in(window_link* holder);
// A screen image written out to the swap file and freed; false when it holds none.
bool win_swap_block_out(swap_block* block);
// Writes the window the holder's link refers to, and every older one before it; in one-step mode
// only the first thing written, and never the current window. True when something was written.
bool win_swap_out_chain(bool one_step, window_link* holder);
// The window's title, message, cells, input record, block and the record itself freed.
void win_free_record(window_record* w);
