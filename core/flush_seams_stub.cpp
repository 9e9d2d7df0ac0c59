// Stand-in for the flush steps of later subsystems (see core/flush_seams.h; the store's own steps
// are in core/store.cpp): there are no input lines, windows or cached index blocks yet, so each
// step has nothing to do.
#include "core/flush_seams.h"

void inp_store_line() {}
void win_swap_out_all() {}
void win_restore_job() {}
void arr_reset_cache() {}
// No keyboard yet; tests set this to stand for a waiting key.
bool kbd_stub_key_waiting = false;
bool kbd_poll() { return kbd_stub_key_waiting; }
