// Stand-in for the block commands until they land: no window has a marked block, so there are no
// marks to keep in step with an edit and no line lies in a block. Weak, so the real ones replace it.
#include "window/block.h"

[[gnu::weak]] void blk_adjust_marks(int16_t, int16_t, int16_t, quax*) {}
[[gnu::weak]] bool blk_line_in_block(quax*) { return false; }
