// Stand-in for the debugger until it is built: its start ends the program, so a run with no
// project ends after one pass instead of looping. Weak, so the real debugger replaces it.
#include "core/entry_seams.h"
#include "core/runstate.h"

[[gnu::weak]] void debugger_start() { quit_flag = 1; }
