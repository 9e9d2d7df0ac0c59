// Stand-in for the flush steps of later subsystems (see core/flush_seams.h; the store's own steps
// are in core/store.cpp): there are no input lines, windows or cached index blocks yet, so each
// step has nothing to do.
#include "core/flush_seams.h"

[[gnu::weak]] void inp_store_line() {}
