// Stand-in for the flush steps of later subsystems (see core/flush_seams.h; the store's own steps
// are in core/store.cpp): there are no windows or cached index blocks yet, so each step has
// nothing to do.
#include "core/flush_seams.h"

// No keyboard yet; tests set this to stand for a waiting key.
[[gnu::weak]] bool kbd_stub_key_waiting = false;
[[gnu::weak]] bool kbd_poll() { return kbd_stub_key_waiting; }
