/* TOOLS\DEBUGGER\DEBUGGER.C
Compiled from QUAX

The debugger and source editor: one window over the method the program is executing, editable in
place under a menu bar, with the keys that set a trace mode and hand control back. It runs in the
debugger's job (job 2); the program keeps its own (job 1).
*/

#include <string>
#include "include/qstubs.h"
#include "lang/cmdline.h"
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

/* --- What the methods read: the window, the global structure, the program's frame ------------ */

/* The stack depth of the program's current line. */
static int32_t dbg_stacklevel() { return qtoi(qgetqptr(qcall("quax", "ptr", EOL), "stacklevel")); }
static bool dbg_mode(const char* mode) { return mod_is(mod_global("debugmode"), mode); }
static void dbg_set_mode(const char* mode) {
    dbg_set_global("debugmode", mode ? stoq(mode) : null);
}

/* The frame's current line: entry 1 of a stack frame; entry 2 is the calling frame. */
static quaxptr dbg_frame_line(quaxptr frame) { return qcall("word", "at", frame, itoq(1), EOL); }

/* Shows the window's text again in its field: the whole text area less the message line. */
static void dbg_show_field(const char* how) {
    qcall("line", how, stoq("Win:Ptr->Text"), itoq(1), itoq(1), itoq(mod_int("len") - 1),
          itoq(mod_int("wid")), EOL);
}

/* The menu bar of the editor window: the window's first text, before the method is put in. */
static const char* dbg_menu[] = {
    "Menu:\"&File\"",
    "  Menu:\"&Open           F4\", Action:\"Debugger:F4_Key\"",
    "  Menu:\"&Write       Alt-W\", Action:\"Debugger:Alt_W_Key\"",
    "  Menu:\"&Go          Alt-G\", Action:\"Debugger:Alt_G_Key\"",
    "  HLine:",
    "  Menu:\"&Restart  Shift-F4\", Action:\"Debugger:Shift_F4_Key\"",
    "  Menu:\"Re-Read           \", Action:\"Debugger:ReRead\"",
    "  HLine:",
    "  Menu:\"E&xit     Alt-X\", Action:\"Quax:Exit\"",
    "Menu:\"&Edit\"",
    "  Menu:\"&Add Method      Alt-A\", Action:\"Debugger:Alt_A_Key\"",
    "  Menu:\"&Method Browser  Alt-M\", Action:\"Debugger:Alt_M_Key\"",
    "  Menu:\"&Delete Method        \", Action:\"Debugger:DeleteMethod\"",
    "  Menu:\"&Print Method    Alt-P\", Action:\"Debugger:Alt_P_Key\"",
    "Menu:\"&Debugger",
    "  Menu:\"&Go              Alt-G\", Action:\"Debugger:Alt_G_Key\"",
    "  Menu:\"Do &Line         Alt-L\", Action:\"Debugger:KeyPut('Alt_L_Key')\"",
    "  Menu:\"&Next Line       Alt-N\", Action:\"Debugger:KeyPut('Alt_N_Key')\"",
    "  Menu:\"&Rewind          Alt-R\", Action:\"Debugger:Alt_R_Key\"",
    "  Menu:\"F&inish Method   Alt-I\", Action:\"Debugger:Alt_I_Key\"",
    "  HLine:",
    "  Menu:\"&Break Point     Alt-B\", Action:\"Debugger:KeyPut('Alt_B_Key')\"",
    "  Menu:\"&Trace           Alt-T\", Action:\"Debugger:KeyPut('Alt_T_Key')\"",
    "  Menu:\"&Other Screen    Alt-O\", Action:\"Debugger:Alt_O_Key\"",
    "  Menu:\"&Show Stack      Alt-S\", Action:\"Debugger:Alt_S_Key\"",
    "Menu:\"&Help\"",
    "  Menu:\"Quax &Help           F1\", Action:\"HotKey:F1_Key\"",
    "  Menu:\"&About Debugger        \", Action:\"Debugger:About\"",
    "  Menu:\"&Editing Keys   Ctrl-F1\", Action:\"EditKey:Ctrl_F1_Key\"",
    "  Menu:\"&Debugger Keys   Alt-F1\", Action:\"EditKey:Alt_F1_Key\"",
    NULL};

/* --- Methods ------------------------------------------------------------------------------- */

/*Debugger:Start: the main loop's entry, between two runs of the program */
quaxptr far pascal debugger_start(void) {
    DBG_ENTER("start");
    dbg_set_mode(nullptr);
    qcall("quax", "do", stoq("Debugger:Screen"), itoq(2), EOL);
    return qbye(null);
}

/*Debugger:Screen: in the debugger's job, over the program's current line */
quaxptr far pascal debugger_screen(void) {
    DBG_ENTER("screen");
    dbg_set_global("option", stoq("Debug"));
    qcall("quax", "file", mod_global("debugfile"), dbg_here(), EOL);
    qcall("event", "add", stoq("Debugger"), stoq("key"), dbg_here(), EOL);
    qcall("debugger", "editbox", qcall("debugger", "gettext", EOL), itoq(-1), EOL);
    if (dbg_mode("Trace")) {
        qcall("debugger", "message", stoq("Trace"), EOL);
        if (mod_holds(qcall("debugger", "tracekeycheck", EOL))) return qbye(mod_true());
    }
    if (dbg_mode("Step") || dbg_mode("Jump")) qcall("trace", "del", itoq(dbg_stacklevel()), EOL);
    qcall("debugger", "editor", EOL);
    return qbye(null);
}

/* The method Start of a class, found through its parents and the default class. */
static quaxptr dbg_find_start(quaxptr class_name) {
    return qcall("method", "find", class_name, stoq("Start"), EOL);
}

/*Debugger:GetText: the line to show */
quaxptr far pascal debugger_gettext(void) {
    struct quax line, frame;
    DBG_ENTER("gettext");
    qnew(&line, "line");
    qnew(&frame, "frame");
    qnearcpy((quaxnear)&frame, qcall("quax", "stacktop", EOL));
    qnearcpy((quaxnear)&line, dbg_frame_line(&frame));
    /* A text of one line (an Action, a Quax:Do line) gives way to the method that ran it. */
    while (mod_holds(qmemptr(&line)) && !mod_holds(qcall("text", "prev", &line, EOL)) &&
           !mod_holds(qcall("text", "next", &line, EOL))) {
        if (qfarheapcheck(0)) break;
        qcall("win", "del", EOL);
        qnearcpy((quaxnear)&frame, qcall("word", "at", &frame, itoq(2), EOL));
        qnearcpy((quaxnear)&line, dbg_frame_line(&frame));
    }
    if (!mod_holds(qmemptr(&line))) {
        /* The program's own class: its source file's name, without the directory and the
         * extension (the dots of a directory are not the extension's) */
        const char* file = qtos(mod_global("debugfile"));
        if (file && *file) {
            qnearcpy((quaxnear)&line, dbg_find_start(stoq(class_base_name(file).c_str())));
        }
    }
    if (!mod_holds(qmemptr(&line)) || mod_is(&line, "Quax"))
        qnearcpy((quaxnear)&line, dbg_find_start(stoq("Quax")));
    return qbye(&line);
}

/*Debugger:EditBox(line, level): open the editor window, or reuse the one standing */
quaxptr far pascal debugger_editbox(quaxptr line, quaxptr level) {
    struct quax text, win;
    DBG_ENTER("editbox", "line", &line, "level", &level);
    qnew(&text, "text");
    qnearcpy((quaxnear)&text, qcall("text", "top", line, EOL));
    if (!mod_holds(qmemptr(&text)) ||
        mod_holds(qmath(&text, "!=", qcall("text", "top", mod_get("text"), EOL), EOL))) {
        qnew(&win, "win");
        quaxptr head = qcall("word", "at", &text, itoq(1), EOL);
        quaxptr name = qcall("to", "caps", head, EOL);
        quaxptr cls = qcall("to", "caps", qcall("class", "at", &text, itoq(1), EOL), EOL);
        quaxptr title;
        if (qtoi(level) < 1) title = stoq("The QUAX Debugger and Editor");
        else if (!mod_holds(line)) title = stoq("Adding a New Method");
        else if (mod_holds(cls)) title = qmath(cls, "+", ":", 0, "+", name, EOL);
        else title = name;
        qputqptr(&win, "title", title);
        qputqptr(&win, "flrco", stoq("Off"));
        const int32_t wid = qtoi(qcall("text", "wid", &text, EOL)) + 20;
        const int32_t len = qtoi(qcall("text", "len", &text, EOL)) + 2;
        qputqptr(&win, "wid", itoq(wid > 60 ? wid : 60));
        qputqptr(&win, "len", itoq(len > 15 ? len : 15));
        qputqptr(&win, "level", level);
        struct quax menu;
        qtextalloc(&menu, dbg_menu);
        qputqptr(&win, "text", (quaxptr)&menu);
        qcall("win", "add", (quaxptr)&win, EOL);
        qtextfree(&menu);
        mod_put("magic", null);
    }
    mod_put("text", line);
    dbg_show_field("out");
    return qbye(mod_true());
}

/*Debugger:Editor: the user edits the window's text until a key ends the input */
quaxptr far pascal debugger_editor(void) {
    DBG_ENTER("editor");
    if (!mod_holds(mod_win())) return qbye(null);
    if (!mod_holds(mod_get("text"))) mod_put("text", qcall("text", "add", null, null, EOL));
    /* Keys of the key classes of outer levels stop here; ours go to the debugger first. */
    qcall("event", "add", EOL);
    qcall("event", "add", stoq("EditKey"), stoq("key"), dbg_here(), EOL);
    qcall("event", "add", stoq("Debugger"), stoq("key"), dbg_here(), EOL);
    mod_put("save", stoq("Debugger:EditSave"));
    mod_put("done", stoq("Editkey:FinishEdit"));
    mod_put("idle", stoq("Editkey:Message"));
    dbg_show_field("inp");
    return qbye(null);
}

static void dbg_delete_menu() { qcall("debugger", "deletemenu", EOL); }

/*Debugger:DeleteMenu: close the pull-down menus that stand over the editor */
quaxptr far pascal debugger_deletemenu(void) {
    DBG_ENTER("deletemenu");
    while (mod_is(qcall("str", "at", mod_get("type"), itoq(1), itoq(4), EOL), "Menu")) {
        if (qfarheapcheck(0)) break;
        qcall("win", "del", EOL);
    }
    return qbye(null);
}

/* --- The trace modes: each sets how the program runs on, and hands control back -------------- */

/*Debugger:Alt_G_Key: go, with nothing to stop the program but Ctrl-Break or a break point */
quaxptr far pascal debugger_alt_g_key(void) {
    DBG_ENTER("alt_g_key");
    while (mod_holds(mod_win())) {
        if (qfarheapcheck(0)) break;
        qcall("win", "del", EOL);
    }
    qcall("trace", "off", EOL);
    return qbye(dbg_esc());
}

/*Debugger:Alt_I_Key: finish the method: stop at the caller's next line */
quaxptr far pascal debugger_alt_i_key(void) {
    DBG_ENTER("alt_i_key");
    dbg_delete_menu();
    qcall("win", "del", EOL);
    qcall("trace", "add", itoq(dbg_stacklevel() - 1), EOL);
    dbg_set_mode("Jump");
    return qbye(dbg_esc());
}

/*Debugger:Alt_L_Key: do the line: stop at the next line run, inside calls too */
quaxptr far pascal debugger_alt_l_key(void) {
    DBG_ENTER("alt_l_key");
    dbg_delete_menu();
    dbg_set_mode("DoLine");
    qcall("trace", "on", EOL);
    return qbye(dbg_esc());
}

/*Debugger:Alt_N_Key: the next line at this depth, over calls */
quaxptr far pascal debugger_alt_n_key(void) {
    DBG_ENTER("alt_n_key");
    dbg_delete_menu();
    qcall("trace", "add", itoq(dbg_stacklevel()), EOL);
    dbg_set_mode("Step");
    return qbye(dbg_esc());
}

/*Debugger:Alt_T_Key: trace: every line shown, animated */
quaxptr far pascal debugger_alt_t_key(void) {
    DBG_ENTER("alt_t_key");
    dbg_delete_menu();
    dbg_set_mode("Trace");
    qcall("debugger", "message", stoq("Trace"), EOL);
    qcall("trace", "on", EOL);
    return qbye(dbg_esc());
}

/*Debugger:Alt_B_Key: the line under the cursor becomes a break point, or stops being one */
quaxptr far pascal debugger_alt_b_key(void) {
    struct quax line;
    DBG_ENTER("alt_b_key");
    qnew(&line, "line");
    dbg_delete_menu();
    qnearcpy((quaxnear)&line, mod_get("curline"));
    if (mod_holds(qmemptr(&line))) {
        if (mod_holds(qcall("trace", "add", &line, EOL))) qcall("trace", "del", &line, EOL);
        qcall("line", "out", EOL);
    }
    return qbye(mod_true());
}

/*Debugger:Alt_O_Key: the program's screen, until a key */
quaxptr far pascal debugger_alt_o_key(void) {
    DBG_ENTER("alt_o_key");
    qcall("quax", "do", stoq("Win:Pause (0)"), itoq(1), EOL);
    return qbye(mod_true());
}

/*Debugger:KeyPut(key): the key runs once the menu has closed */
quaxptr far pascal debugger_keyput(quaxptr key) {
    DBG_ENTER("keyput", "key", &key);
    qcall("kbd", "put", key, EOL);
    return qbye(null);
}

static int32_t dbg_indent(quaxptr line) { return qtoi(qcall("str", "ind", line, EOL)); }

/* Lines a rewind steps back over: empty, indented deeper than the line it starts from, comments
 * and New lines. */
static bool dbg_passed_over(quaxptr line, int32_t indent) {
    if (qtoi(qcall("str", "len", line, EOL)) == 0 || dbg_indent(line) > indent) return true;
    quaxptr first = qcall("word", "at", line, itoq(1), EOL);
    return mod_is(first, "|") || mod_is(first, "New");
}

/*Debugger:Alt_R_Key: rewind the program to an earlier line of the same block */
quaxptr far pascal debugger_alt_r_key(void) {
    struct quax frame, line, back;
    DBG_ENTER("alt_r_key");
    qnew(&frame, "frame");
    qnew(&line, "line");
    qnew(&back, "back");
    dbg_delete_menu();
    if (!mod_holds(mod_win())) return qbye(mod_true());
    qnearcpy((quaxnear)&frame, qcall("quax", "stacktop", EOL));
    qnearcpy((quaxnear)&line, dbg_frame_line(&frame));
    const int32_t indent = dbg_indent(&line);
    qnearcpy((quaxnear)&back, qcall("text", "prev", &line, EOL));
    while (mod_holds(qmemptr(&back)) && dbg_passed_over(&back, indent)) {
        if (qfarheapcheck(0)) break;
        qnearcpy((quaxnear)&back, qcall("text", "prev", &back, EOL));
    }
    const bool none = !mod_holds(qmemptr(&back));
    if (none ? indent > 0 : dbg_indent(&back) < indent) {
        static const char* cant[] = {"Can't Rewind out &", "of an Indent.",
                                     "How about moving &", "forward out of   &",
                                     "the indent, then &", "back from there? &", NULL};
        struct quax qtmptxt;
        qtextalloc(&qtmptxt, cant);
        qcall("msg", "add", null, stoq("Ok!"), (quaxptr)&qtmptxt, EOL);
        qtextfree(&qtmptxt);
        return qbye(mod_true());
    }
    /* With no earlier line at all there is nothing to go back to: the program stays where it is. */
    if (none) return qbye(mod_true());
    qcall("word", "atput", &frame, itoq(1), &back, EOL);
    qcall("line", "out", EOL);
    return qbye(mod_true());
}

/* --- Trace speed and the keys while tracing ------------------------------------------------- */

/*Debugger:Message(action): the editor window's message line */
quaxptr far pascal debugger_message(quaxptr action) {
    struct quax time;
    DBG_ENTER("message", "action", &action);
    qnew(&time, "time");
    if (!mod_holds(mod_win())) return qbye(null);
    std::string msg;
    if (mod_is(action, "Trace")) {
        int32_t t = qtoi(mod_global("debugtime"));
        if (t < 1) {
            t = 4;
            dbg_set_global("debugtime", itoq(t));
        }
        qnearcpy((quaxnear)&time, itoq(t));
        msg = " Trace speed {Time} ";
        const int32_t wid = mod_int("wid");
        if (wid > 40) {
            msg += "- Esc for Menu ";
            if (t > 1) msg += "- F Faster ";
        }
        if (wid > 60) msg += "- S Slower ";
    }
    qcall("win", "msg", msg.empty() ? null : stoq(msg.c_str()), EOL);
    return qbye(null);
}

/*Debugger:F_Key: trace faster; the letter goes on to the editor when no trace runs */
quaxptr far pascal debugger_f_key(void) {
    DBG_ENTER("f_key");
    if (!dbg_mode("Trace")) return qbye(null);
    const int32_t t = qtoi(mod_global("debugtime"));
    if (t > 1) {
        dbg_set_global("debugtime", itoq(t / 2));
        qcall("debugger", "message", stoq("Trace"), EOL);
    }
    return qbye(mod_true());
}

/*Debugger:S_Key: trace slower */
quaxptr far pascal debugger_s_key(void) {
    DBG_ENTER("s_key");
    if (!dbg_mode("Trace")) return qbye(null);
    dbg_set_global("debugtime", itoq(qtoi(mod_global("debugtime")) * 2));
    qcall("debugger", "message", stoq("Trace"), EOL);
    return qbye(mod_true());
}

/*Debugger:Else(key): any other key stops an animated trace at the next line */
quaxptr far pascal debugger_else(quaxptr key) {
    DBG_ENTER("else", "key", &key);
    if (!dbg_mode("Trace")) return qbye(null);
    dbg_set_mode(nullptr);
    return qbye(mod_true());
}

/* Reads the keys waiting; false when one of them was not a trace key. */
static bool dbg_drain_keys() {
    bool kept = true;
    while (qtoi(qcall("kbd", "hit", EOL))) {
        if (qfarheapcheck(0)) break;
        if (!mod_is(qcall("kbd", "get", null, EOL), "1")) kept = false;
    }
    return kept;
}

/*Debugger:TraceKeyCheck: "Trace" to go on tracing, null to stop */
quaxptr far pascal debugger_tracekeycheck(void) {
    DBG_ENTER("tracekeycheck");
    bool tracing = mod_holds(mod_win());
    if (!dbg_drain_keys()) tracing = false;
    const int32_t t = qtoi(mod_global("debugtime"));
    /* A key that ends the delay stops the trace too. */
    if (tracing && t > 1 && mod_holds(qcall("win", "pause", itoq(t * 10 - 9), EOL)))
        tracing = false;
    if (!dbg_drain_keys()) tracing = false;
    if (!tracing) return qbye(null);
    qcall("trace", "on", EOL);
    return qbye(stoq("Trace"));
}
