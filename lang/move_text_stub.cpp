// Stand-in for moving the lines of one text onto another until the store's line edits are built:
// no lines are moved. Weak, so the store replaces it.
#include "lang/element.h"

[[gnu::weak]] int store_move_text(quax*, quax*) { return 0; }
