// Stand-in for the window input loop until it lands: without field items to run, the loop ends at
// once. Weak, so the real loop replaces it when linked.
#include "window/field.h"

[[gnu::weak]] void fld_run() {}
