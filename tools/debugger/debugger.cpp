/* TOOLS\DEBUGGER\DEBUGGER.C
Compiled from QUAX

The debugger and source editor: one window over the method the program is executing, editable in
place under a menu bar, with the keys that set a trace mode and hand control back. It runs in the
debugger's job (job 2); the program keeps its own (job 1).
*/

#include "tools/debugger/debugger.h"

void define_editkey(void);

void define_debugger(void)
  {
  if (qdefined("module:debugger"))
     return;
  define_class("class:debugbrowse");
  define_function("debugbrowse", "else", debugbrowse_else, 1);
  define_function("debugbrowse", "enter_key", debugbrowse_enter_key, 0);
  define_function("debugbrowse", "left_mouse_dclick", debugbrowse_left_mouse_dclick, 0);
  define_function("debugbrowse", "methodbrowse", debugbrowse_methodbrowse, 2);
  define_class("class:debugger");
  define_function("debugger", "about", debugger_about, 0);
  define_function("debugger", "alt_a_key", debugger_alt_a_key, 0);
  define_function("debugger", "alt_b_key", debugger_alt_b_key, 0);
  define_function("debugger", "alt_g_key", debugger_alt_g_key, 0);
  define_function("debugger", "alt_i_key", debugger_alt_i_key, 0);
  define_function("debugger", "alt_l_key", debugger_alt_l_key, 0);
  define_function("debugger", "alt_m_key", debugger_alt_m_key, 0);
  define_function("debugger", "alt_n_key", debugger_alt_n_key, 0);
  define_function("debugger", "alt_o_key", debugger_alt_o_key, 0);
  define_function("debugger", "alt_p_key", debugger_alt_p_key, 0);
  define_function("debugger", "alt_r_key", debugger_alt_r_key, 0);
  define_function("debugger", "alt_s_key", debugger_alt_s_key, 0);
  define_function("debugger", "alt_t_key", debugger_alt_t_key, 0);
  define_function("debugger", "alt_w_key", debugger_alt_w_key, 0);
  define_editkey();
  define_function("debugger", "deletemethod", debugger_deletemethod, 0);
  define_function("debugger", "deletemenu", debugger_deletemenu, 0);
  define_function("debugger", "editbox", debugger_editbox, 2);
  define_function("debugger", "editor", debugger_editor, 0);
  define_function("debugger", "editsave", debugger_editsave, 0);
  define_function("debugger", "else", debugger_else, 1);
  define_function("debugger", "f3_key", debugger_f3_key, 0);
  define_function("debugger", "f4_key", debugger_f4_key, 0);
  define_function("debugger", "f_key", debugger_f_key, 0);
  define_function("debugger", "gettext", debugger_gettext, 0);
  define_function("debugger", "keyput", debugger_keyput, 1);
  define_function("debugger", "message", debugger_message, 1);
  define_function("debugger", "newcancel", debugger_newcancel, 1);
  define_function("debugger", "newfile", debugger_newfile, 3);
  define_function("debugger", "reread", debugger_reread, 2);
  define_function("debugger", "s_key", debugger_s_key, 0);
  define_function("debugger", "screen", debugger_screen, 0);
  define_function("debugger", "shift_f4_key", debugger_shift_f4_key, 0);
  define_function("debugger", "showstack", debugger_showstack, 1);
  define_function("debugger", "stackword", debugger_stackword, 1);
  define_function("debugger", "start", debugger_start, 0);
  define_function("debugger", "toprinter", debugger_toprinter, 1);
  define_function("debugger", "tracekeycheck", debugger_tracekeycheck, 0);
  define_function("debugger", "translate", debugger_translate, 2);
  define_function("debugger", "tutorial", debugger_tutorial, 0);
  define_class("class:debugstack");
  define_function("debugstack", "else", debugstack_else, 1);
  define_function("debugstack", "enter_key", debugstack_enter_key, 0);
  }
