// Stand-in for quaxdos's region repaint until its screen driver lands: nothing is drawn. Weak, so
// the real repaint of either program replaces it when linked.
#include "window/wtext.h"

[[gnu::weak]] void win_repaint_region(int16_t, int16_t, int16_t, int16_t, window_record*) {}
