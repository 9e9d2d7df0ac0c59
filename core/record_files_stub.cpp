// Stand-in for the record files until they are built: no buffers, no swap file, nothing to
// close. Weak, so the real record files replace it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void rec_alloc_buffers() {}
[[gnu::weak]] void rec_prepare_swap_file() {}
[[gnu::weak]] void rec_open_swap_file() {}
[[gnu::weak]] void rec_close_all(bool) {}
[[gnu::weak]] void rec_close_handles() {}
[[gnu::weak]] void rec_free_buffers() {}
