// Stand-in for the debugger until it is built. Its start ends the program, so a run with no
// project ends after one pass instead of looping. Its screen, which Trace:Do (the Ctrl-Break hot
// key) runs in the debugger's job, has nothing to show: entering it ends the whole program, as
// Quax:Exit in the debugger's job does, so a break never leaves a terminal waiting on nothing.
// Weak, so the real debugger replaces all three.
#include "core/entry_seams.h"
#include "core/error.h"
#include "core/runstate.h"
#include "lang/builtin.h"

[[gnu::weak]] void debugger_start() { quit_flag = 1; }

[[gnu::weak]] quax* debugger_stub_screen() {
    exit_request();
    return val_true();
}

[[gnu::weak]] void define_debugger() {
    if (qdefined("module:debugger")) return;
    define_builtin("screen", "debugger", debugger_stub_screen);
}
