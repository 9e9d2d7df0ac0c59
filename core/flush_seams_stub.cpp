// Stand-in for the flush steps of later subsystems (see core/flush_seams.h): there are no input
// lines, frames, windows, stores or cached index blocks yet, so each step has nothing to do.
#include "core/flush_seams.h"

void inp_store_line() {}
void store_save_value(quax*) {}
void store_save_global() {}
void store_reset_resident() {}
void run_store_frames() {}
void run_reload_frames() {}
void win_swap_out_all() {}
void win_restore_job() {}
void class_clear_cache() {}
void arr_reset_cache() {}
// No keyboard yet; tests set this to stand for a waiting key.
bool kbd_stub_key_waiting = false;
bool kbd_poll() { return kbd_stub_key_waiting; }
int16_t rec_cache_age_limit = 0;
// No index blocks are cached yet; tests set this to make the ageing test drop every block.
bool rec_stub_age_drops = false;
bool rec_cache_age(quax*) { return rec_stub_age_drops; }
