// Stand-ins for what the store needs of later subsystems (see core/store_seams.h): there are no
// break points. Weak, so the real ones replace them when linked.
#include "core/store_seams.h"

[[gnu::weak]] void run_remove_break_points(quax*) {}
