// Stand-in for the debugger's screen, editor window and trace modes until they are built. Its
// start ends the program, so a run with no project ends after one pass instead of looping. Its
// screen, which Trace:Do (the Ctrl-Break hot key) runs in the debugger's job, has nothing to
// show: entering it ends the whole program, as Quax:Exit in the debugger's job does, so a break
// never leaves a terminal waiting on nothing. Weak, so the real debugger replaces them.
#include "core/error.h"
#include "core/runstate.h"
#include "tools/debugger/debugger.h"

[[gnu::weak]] quaxptr far pascal debugger_start(void) {
    quit_flag = 1;
    return null;
}

[[gnu::weak]] quaxptr far pascal debugger_screen(void) {
    exit_request();
    return itoq(ok);
}

#define DEBUGGER_PENDING(name, ...) [[gnu::weak]] quaxptr far pascal name(__VA_ARGS__) { return null; }
DEBUGGER_PENDING(debugger_alt_b_key)
DEBUGGER_PENDING(debugger_alt_g_key)
DEBUGGER_PENDING(debugger_alt_i_key)
DEBUGGER_PENDING(debugger_alt_l_key)
DEBUGGER_PENDING(debugger_alt_n_key)
DEBUGGER_PENDING(debugger_alt_o_key)
DEBUGGER_PENDING(debugger_alt_r_key)
DEBUGGER_PENDING(debugger_alt_t_key)
DEBUGGER_PENDING(debugger_deletemenu)
DEBUGGER_PENDING(debugger_editbox, quaxptr, quaxptr)
DEBUGGER_PENDING(debugger_editor)
DEBUGGER_PENDING(debugger_else, quaxptr)
DEBUGGER_PENDING(debugger_f_key)
DEBUGGER_PENDING(debugger_gettext)
DEBUGGER_PENDING(debugger_keyput, quaxptr)
DEBUGGER_PENDING(debugger_message, quaxptr)
DEBUGGER_PENDING(debugger_s_key)
DEBUGGER_PENDING(debugger_tracekeycheck)
