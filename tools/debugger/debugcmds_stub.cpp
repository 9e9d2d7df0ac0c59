// Stand-in for the debugger's commands (browser, stack, methods, programs, printing) until they
// are built: each does nothing and gives null, and the two key classes hand every key on.
// Weak, so the real commands replace them.
#include "tools/debugger/debugger.h"

#define DEBUGCMDS_PENDING(name, ...) [[gnu::weak]] quaxptr far pascal name(__VA_ARGS__) { return null; }
DEBUGCMDS_PENDING(debugbrowse_enter_key)
DEBUGCMDS_PENDING(debugbrowse_left_mouse_dclick)
DEBUGCMDS_PENDING(debugbrowse_methodbrowse, quaxptr, quaxptr)
DEBUGCMDS_PENDING(debugger_about)
DEBUGCMDS_PENDING(debugger_alt_a_key)
DEBUGCMDS_PENDING(debugger_alt_m_key)
DEBUGCMDS_PENDING(debugger_alt_p_key)
DEBUGCMDS_PENDING(debugger_alt_s_key)
DEBUGCMDS_PENDING(debugger_alt_w_key)
DEBUGCMDS_PENDING(debugger_deletemethod)
DEBUGCMDS_PENDING(debugger_editsave)
DEBUGCMDS_PENDING(debugger_f3_key)
DEBUGCMDS_PENDING(debugger_f4_key)
DEBUGCMDS_PENDING(debugger_newcancel, quaxptr)
DEBUGCMDS_PENDING(debugger_newfile, quaxptr, quaxptr, quaxptr)
DEBUGCMDS_PENDING(debugger_reread, quaxptr, quaxptr)
DEBUGCMDS_PENDING(debugger_shift_f4_key)
DEBUGCMDS_PENDING(debugger_showstack, quaxptr)
DEBUGCMDS_PENDING(debugger_stackword, quaxptr)
DEBUGCMDS_PENDING(debugger_toprinter, quaxptr)
DEBUGCMDS_PENDING(debugger_translate, quaxptr, quaxptr)
DEBUGCMDS_PENDING(debugger_tutorial)
[[gnu::weak]] quaxptr far pascal debugbrowse_else(quaxptr key) { return key; }
[[gnu::weak]] quaxptr far pascal debugstack_else(quaxptr key) { return key; }
DEBUGCMDS_PENDING(debugstack_enter_key)
