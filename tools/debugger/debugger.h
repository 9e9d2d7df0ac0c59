/* The debugger and source editor (classes debugger, debugbrowse and debugstack), in the form the
 * translator writes a module: one C function per method, named class_method in lower case, each
 * taking its arguments as values and giving one back.
 *
 * debugger.cpp registers the module (define_debugger) and holds the screen, the editor window and
 * the trace modes; debugcmds.cpp holds the commands that do more than set a trace mode: the
 * method browser, the stack display, adding, saving and deleting methods, the programs, printing
 * and the about box.
 */
#pragma once
#include "include/quax.h"
#include "tools/module.h"

/* What the methods of both files read besides tools/module.h: the global structure set, the
 * current interpreter depth (Here): the level of what a method opens for its own time. */
inline void dbg_set_global(const char* member, quaxptr v) { qputqptr(qcall("quax", "global", EOL), member, v); }
inline quaxptr dbg_here() { return qcall("", "here", EOL); }

/* "esc_key": the answer that ends the editor's input, and the program goes on. */
inline quaxptr dbg_esc() { return qescptr; }

/* The frame of a method of the class debugger: null at once while the stop flag is set. */
#define DBG_ENTER(name, ...)                                                                       \
    if (quax_return_tf) return qbye(null); /* If error, return null */                             \
    qfnc("debugger", name, ##__VA_ARGS__, NULL)

/* debugbrowse */
quaxptr far pascal debugbrowse_else(quaxptr key);
quaxptr far pascal debugbrowse_enter_key(void);
quaxptr far pascal debugbrowse_left_mouse_dclick(void);
quaxptr far pascal debugbrowse_methodbrowse(quaxptr word, quaxptr position);

/* debugger: the screen, the editor window and the trace modes (debugger.cpp) */
quaxptr far pascal debugger_alt_b_key(void);
quaxptr far pascal debugger_alt_g_key(void);
quaxptr far pascal debugger_alt_i_key(void);
quaxptr far pascal debugger_alt_l_key(void);
quaxptr far pascal debugger_alt_n_key(void);
quaxptr far pascal debugger_alt_o_key(void);
quaxptr far pascal debugger_alt_r_key(void);
quaxptr far pascal debugger_alt_t_key(void);
quaxptr far pascal debugger_deletemenu(void);
quaxptr far pascal debugger_editbox(quaxptr line, quaxptr level);
quaxptr far pascal debugger_editor(void);
quaxptr far pascal debugger_else(quaxptr key);
quaxptr far pascal debugger_f_key(void);
quaxptr far pascal debugger_gettext(void);
quaxptr far pascal debugger_keyput(quaxptr key);
quaxptr far pascal debugger_message(quaxptr action);
quaxptr far pascal debugger_s_key(void);
quaxptr far pascal debugger_screen(void);
quaxptr far pascal debugger_start(void);
quaxptr far pascal debugger_tracekeycheck(void);

/* debugger: the commands (debugcmds.cpp) */
quaxptr far pascal debugger_about(void);
quaxptr far pascal debugger_alt_a_key(void);
quaxptr far pascal debugger_alt_m_key(void);
quaxptr far pascal debugger_alt_p_key(void);
quaxptr far pascal debugger_alt_s_key(void);
quaxptr far pascal debugger_alt_w_key(void);
quaxptr far pascal debugger_deletemethod(void);
quaxptr far pascal debugger_editsave(void);
quaxptr far pascal debugger_f3_key(void);
quaxptr far pascal debugger_f4_key(void);
quaxptr far pascal debugger_newcancel(quaxptr name);
quaxptr far pascal debugger_newfile(quaxptr position, quaxptr array, quaxptr old_name);
quaxptr far pascal debugger_reread(quaxptr position, quaxptr array);
quaxptr far pascal debugger_shift_f4_key(void);
quaxptr far pascal debugger_showstack(quaxptr structure);
quaxptr far pascal debugger_stackword(quaxptr value);
quaxptr far pascal debugger_toprinter(quaxptr method);
quaxptr far pascal debugger_translate(quaxptr array, quaxptr position);
quaxptr far pascal debugger_tutorial(void);

/* debugstack */
quaxptr far pascal debugstack_else(quaxptr key);
quaxptr far pascal debugstack_enter_key(void);
