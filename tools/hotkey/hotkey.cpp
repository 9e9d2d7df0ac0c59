/* TOOLS\HOTKEY\HOTKEY.C
Compiled from QUAX

The keys that work everywhere, in the program's job and in the debugger's: help, ending the
program, entering the debugger, date and time, and the memory keys. Start-up adds the class to
the global event list for "key", so every key name is offered here first as a method named after
the key; a key the class has no method for passes on unchanged (there is no method "else").
*/

#include "quax.h"


quaxptr far pascal hotkey_alt_f12_key(void);
quaxptr far pascal hotkey_shift_f12_key(void);
quaxptr far pascal hotkey_alt_f10_key(void);
quaxptr far pascal hotkey_alt_f4_key(void);
quaxptr far pascal hotkey_alt_x_key(void);
quaxptr far pascal hotkey_ctrl_break_key(void);
quaxptr far pascal hotkey_f1_key(void);
quaxptr far pascal hotkey_right_mouse_button(void);

void define_hotkey(void)
  {
  if (qdefined("module:hotkey"))
     return;
  define_class("class:hotkey");
  define_function("hotkey", "alt_f12_key", hotkey_alt_f12_key, 0);
  define_function("hotkey", "shift_f12_key", hotkey_shift_f12_key, 0);
  define_function("hotkey", "alt_f10_key", hotkey_alt_f10_key, 0);
  define_function("hotkey", "alt_f4_key", hotkey_alt_f4_key, 0);
  define_function("hotkey", "alt_x_key", hotkey_alt_x_key, 0);
  define_function("hotkey", "ctrl_break_key", hotkey_ctrl_break_key, 0);
  define_function("hotkey", "f1_key", hotkey_f1_key, 0);
  define_function("hotkey", "right_mouse_button", hotkey_right_mouse_button, 0);
  }


/*HotKey:Alt_F12_Key */
quaxptr far pascal hotkey_alt_f12_key(void)
    {

/*  | Memory maintenance: a flush and the memory check, now */
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","Alt_F12_Key", NULL);

/*  Quax:Flush(null) */
    qcall("quax","flush",null,EOL);

/*  Return 1 */
    return qbye(itoq(1));
    }

/*HotKey:Shift_F12_Key */
quaxptr far pascal hotkey_shift_f12_key(void)
    {

/*  | The figures, then from zero again: each display counts what happened since the last */
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","Shift_F12_Key", NULL);

/*  Quax:Status */
    qcall("quax","status",EOL);

/*  Quax:StatusClear */
    qcall("quax","statusclear",EOL);

/*  Return 1 */
    return qbye(itoq(1));
    }

/*HotKey:Alt_F10_Key */
quaxptr far pascal hotkey_alt_f10_key(void)
    {

/*  New time */
    struct quax time;
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","alt_f10_key", NULL);
    qnew(&time, "time");

/*  Time:Get(time) */
    qcall("time","get",(quaxptr)&time,EOL);

/*  | The keys typed into the box reach no key class of the levels below */

/*  Event:Add */
    qcall("event","add",EOL);

/*  Msg:Add */
    {
    unchar *qtxt[]={
    "{FLRCO:\"C\"}{Time->SDate}",
    "{Time->STime}",
    NULL};
    struct quax qtmptxt;
    qtextalloc(&qtmptxt, qtxt);
    qcall("msg","add",(quaxptr)&qtmptxt,EOL);
    qtextfree(&qtmptxt);
    }

/*  | Not handled: the key goes on along the key path */

/*  Return null */
    return qbye(null);
    }

/*HotKey:Alt_F4_Key */
quaxptr far pascal hotkey_alt_f4_key(void)
    {

/*  | Run in the debugger's job, Quax:Exit ends the whole program */
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","alt_f4_key", NULL);

/*  Quax:Do("Quax:Exit", 2) */
    qcall("quax","do",stoq("Quax:Exit"),itoq(2),EOL);

/*  Return 1 */
    return qbye(itoq(1));
    }

/*HotKey:Alt_X_Key */
quaxptr far pascal hotkey_alt_x_key(void)
    {
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","alt_x_key", NULL);

/*  Quax:Do("Quax:Exit", 2) */
    qcall("quax","do",stoq("Quax:Exit"),itoq(2),EOL);

/*  Return 1 */
    return qbye(itoq(1));
    }

/*HotKey:Ctrl_Break_Key */
quaxptr far pascal hotkey_ctrl_break_key(void)
    {

/*  | The debugger comes up without a pending trace mode */
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","ctrl_break_key", NULL);

/*  Quax:Global->debugmode = null */
    qputqptr(qcall("quax","global",EOL),"debugmode",null);

/*  Trace:Do */
    qcall("trace","do",EOL);

/*  Return 1 */
    return qbye(itoq(1));
    }

/*HotKey:F1_Key */
quaxptr far pascal hotkey_f1_key(void)
    {
    if (quax_return_tf) return qbye(null);  /* If error, return null */
    qfnc("hotkey","f1_key", NULL);

/*  If File:Access("Help.Qax", null) */
    if (qmemptr(qcall("file","access",stoq("Help.Qax"),null,EOL)))
      {

/*    | The help program is a Quax program of its own, kept in that data file */

/*    Quax:File("Help.Qax", Here) */
      qcall("quax","file",stoq("Help.Qax"),qcall("","here",EOL),EOL);

/*    Help:Start */
      qcall("help","start",EOL);
      }

/*  Else */
    else
      {

/*    Msg:Add */
      {
      unchar *qtxt[]={
      "The HELP.QAX file is not &",
      "on the current directory",
      NULL};
      struct quax qtmptxt;
      qtextalloc(&qtmptxt, qtxt);
      qcall("msg","add",(quaxptr)&qtmptxt,EOL);
      qtextfree(&qtmptxt);
      }
      }

/*  Return 1 */
    return qbye(itoq(1));
    }

/*HotKey:Right_Mouse_Button */
quaxptr far pascal hotkey_right_mouse_button(void)
    {

/*  Return HotKey:F1_Key */
    return qmemptr(qcall("hotkey","f1_key",EOL));
    }

