// Stand-in for window swapping until it lands: windows and screen images stay in memory, so a
// link is its pointer and nothing is written out. Freeing a window record is complete for a
// window in memory. Weak, so the swapping module replaces it when linked.
#include "core/memory.h"
#include "window/input.h"
#include "window/swap.h"

[[gnu::weak]] window_record* win_swap_in(window_link* holder) {
    if (!holder || holder->address.block) return nullptr;
    return holder->window;
}
[[gnu::weak]] bool win_swap_block_out(swap_block*) { return false; }
[[gnu::weak]] bool win_swap_out_chain(bool, window_link*) { return false; }
[[gnu::weak]] void win_free_record(window_record* w) {
    if (!w) return;
    if (w->title) mem_far_free(w->title, "WNA");
    if (w->message) mem_far_free(w->message, "WMS");
    if (w->chars) mem_far_free(w->chars, "WCB");
    if (w->attrs) mem_far_free(w->attrs, "WAB");
    if (input_record* in = w->input) {
        if (in->buffer) mem_far_free(in->buffer, "WPB");
        if (in->inserts) mem_far_free(in->inserts, "WNS");
        mem_far_free(in, "WIP");
    }
    if (w->block) mem_far_free(w->block, "WBL");
    mem_far_free(w, "WND");
}
