/* TOOLS\DEBUGGER\DEBUGCMDS.C
Compiled from QUAX

The debugger's commands that do more than set a trace mode: the method browser (class
debugbrowse), the list of a stack frame or any structure (class debugstack), adding, saving and
deleting methods, printing a method, loading, creating and restarting programs, the tutorial,
translation to C and the about box. The menu bar and the Alt keys of the editor window reach them
(debugger.cpp); the pick lists they show send Enter to the two small key classes here.

The global structure carries what the lists need between the methods: "classes", "browseclass"
and "methods" for the browser, "redrawbrowser" when a method was added or deleted; "showstack"
(the structure the stack list shows) and "redraw" (a value was edited) for the stack list.
*/

#include <cstring>
#include <string>
#include "lang/cmdline.h"
#include "tools/debugger/debugger.h"

/* --- Small helpers ----------------------------------------------------------------------------- */

#define DBG_ENTER_IN(cls, name, ...)                                                               \
    if (quax_return_tf) return qbye(null); /* If error, return null */                             \
    qfnc(cls, name, ##__VA_ARGS__, NULL)

/* A value's text as a string of its own (null and empty alike). */
static std::string dbg_text(quaxptr v) {
    const char* s = v ? qtos(v) : nullptr;
    return s ? s : "";
}
/* Two texts compared as the language compares them: without regard to case, null as empty. */
static bool dbg_same(quaxptr a, quaxptr b) { return strcasecmp(dbg_text(a).c_str(), dbg_text(b).c_str()) == 0; }
static int32_t dbg_len(quaxptr v) { return qtoi(qcall("arr", "len", v, EOL)); }
static quaxptr dbg_word(quaxptr line, int32_t n) { return qcall("word", "at", line, itoq(n), EOL); }
static quaxptr dbg_class(quaxptr line, int32_t n) { return qcall("class", "at", line, itoq(n), EOL); }
/* To:Caps of a value's text (of a line, too: the line itself would come back unchanged). */
static quaxptr dbg_caps(quaxptr v) { return qcall("to", "caps", stoq(dbg_text(v).c_str()), EOL); }
static bool dbg_last_key_esc() { return mod_is(qcall("kbd", "got", EOL), "Esc_Key"); }

/* Element i of an array, read and set through the index operator as translated code does. */
static quaxptr dbg_element(quaxptr array, int32_t i) { return qmath(array, "[", itoq(i), "]", null, EOL); }
static void dbg_set_element(quaxptr array, int32_t i, const std::string& text) {
    qmath(array, "[", itoq(i), "]", null, "=", stoq(text.c_str()), EOL);
}

/* A message box: title and type may be null; the lines end with a null. */
static quaxptr dbg_msg(const char* title, const char* type, const char** lines) {
    struct quax text;
    qtextalloc(&text, lines);
    quaxptr out = qcall("msg", "add", title ? stoq(title) : null, type ? stoq(type) : null, (quaxptr)&text, EOL);
    qtextfree(&text);
    return out;
}
/* A message box of the text alone. */
static void dbg_say(const char** lines) {
    struct quax text;
    qtextalloc(&text, lines);
    qcall("msg", "add", (quaxptr)&text, EOL);
    qtextfree(&text);
}

/* The pick lists of the browser and the stack: below the current window's top left corner. */
static quaxptr dbg_pick(quaxptr array, quaxptr title, int32_t rows, quaxptr start) {
    return qcall("arr", "pick", qmemptr(array), null, title, itoq(mod_int("row") + 2),
                 itoq(mod_int("col") + 10), itoq(rows), start, EOL);
}

/* The name a directory line begins with (the list of "*.Q" files holds whole lines). */
static std::string dbg_first_word(quaxptr v) {
    std::string s = dbg_text(v);
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find(' ', b) - b);
}

/* Ends the program's run (job 1): the main loop starts it again. */
static void dbg_end_program() { qcall("quax", "do", stoq("Quax:Exit"), itoq(1), EOL); }

/* --- The method browser ------------------------------------------------------------------------ */

/*Debugger:Alt_M_Key: the list of classes, or the one class's methods */
quaxptr far pascal debugger_alt_m_key(void) {
    struct quax key, col, row;
    DBG_ENTER("alt_m_key");
    qnew(&key, "key");
    qnew(&col, "col");
    qnew(&row, "row");
    /* Enter in the lists reaches DebugBrowse:Enter_Key */
    qcall("event", "add", stoq("DebugBrowse"), stoq("key"), dbg_here(), EOL);
    dbg_set_global("classes", qcall("method", "arr", stoq("Class"), EOL));
    if (dbg_len(mod_global("classes")) == 1) {
        qcall("debugbrowse", "methodbrowse", stoq("Class"), itoq(1), EOL);
    } else {
        while (mod_holds(mod_win()) && mod_holds(mod_global("classes"))) {
            if (qfarheapcheck(0)) break;
            if (mod_is(dbg_pick(mod_global("classes"), stoq("Class Browse"), 10, itoq(1)), "Esc_Key")) break;
        }
    }
    return qbye(mod_true());
}

/*DebugBrowse:Enter_Key: open the entry chosen in a browser list */
quaxptr far pascal debugbrowse_enter_key(void) {
    struct quax word, position;
    DBG_ENTER_IN("debugbrowse", "enter_key");
    qnew(&word, "word");
    qnew(&position, "position");
    /* The list's title names what it lists: "Class Browse" or the class's own name */
    qnearcpy((quaxnear)&word, dbg_word(mod_get("title"), 1));
    qnearcpy((quaxnear)&position, itoq(mod_int("rowoff") + mod_int("currow")));
    qcall("debugbrowse", "methodbrowse", (quaxptr)&word, (quaxptr)&position, EOL);
    /* A method came or went: the key goes on and ends the list, which is then built afresh */
    if (mod_holds(mod_global("redrawbrowser"))) {
        dbg_set_global("redrawbrowser", null);
        return qbye(null);
    }
    return qbye(mod_true());
}

/*DebugBrowse:Left_Mouse_Dclick */
quaxptr far pascal debugbrowse_left_mouse_dclick(void) {
    return qmemptr(qcall("debugbrowse", "enter_key", EOL));
}

/*DebugBrowse:Else(key): every other key is the pick list's */
quaxptr far pascal debugbrowse_else(quaxptr key) { return key; }

/*DebugBrowse:MethodBrowse(word, position) */
quaxptr far pascal debugbrowse_methodbrowse(quaxptr word, quaxptr position) {
    struct quax name, title;
    DBG_ENTER_IN("debugbrowse", "methodbrowse", "position", &position, "word", &word);
    qnew(&name, "name");
    qnew(&title, "title");
    if (mod_is(word, "Class")) {
        /* The class list chose a class: its methods, until Esc */
        dbg_set_global("browseclass", dbg_element(mod_global("classes"), qtoi(position)));
        while (mod_holds(mod_win())) {
            if (qfarheapcheck(0)) break;
            dbg_set_global("methods", qcall("method", "arr", mod_global("browseclass"), EOL));
            qnearcpy((quaxnear)&title, stoq((dbg_text(mod_global("browseclass")) + " Browse").c_str()));
            if (mod_is(dbg_pick(mod_global("methods"), (quaxptr)&title, 10, itoq(1)), "Esc_Key")) break;
        }
        return qbye(mod_true());
    }
    /* A method list chose an entry: its first is the class's definition ("Class Name") */
    qnearcpy((quaxnear)&name, dbg_element(mod_global("methods"), qtoi(position)));
    quaxptr text;
    if (mod_is(dbg_word((quaxptr)&name, 1), "Class"))
        text = qcall("method", "find", stoq("Class"), dbg_word((quaxptr)&name, 2), EOL);
    else
        text = qcall("method", "find", mod_global("browseclass"), (quaxptr)&name, EOL);
    qcall("debugger", "editbox", text, dbg_here(), EOL);
    qcall("debugger", "editor", EOL);
    return qbye(mod_true());
}

/* --- Adding, saving and deleting methods ------------------------------------------------------- */

/*Debugger:Alt_A_Key: a new method, stored by the save hook when the editing ends with Save */
quaxptr far pascal debugger_alt_a_key(void) {
    DBG_ENTER("alt_a_key");
    qcall("debugger", "deletemenu", EOL);
    qcall("debugger", "editbox", null, dbg_here(), EOL);
    qcall("debugger", "editor", EOL);
    return qbye(mod_true());
}

/*Debugger:EditSave: the window's save hook, run before the edited text is written */
quaxptr far pascal debugger_editsave(void) {
    struct quax copy, text, name;
    DBG_ENTER("editsave");
    qnew(&copy, "copy");
    qnew(&text, "text");
    qnew(&name, "name");
    if (!mod_holds(mod_get("copy"))) return qbye(mod_true());
    qnearcpy((quaxnear)&copy, qcall("text", "top", mod_get("copy"), EOL));
    qnearcpy((quaxnear)&text, qcall("text", "top", mod_get("curline"), EOL));
    /* The same name: the lines are already stored in place */
    if (dbg_same(dbg_word(&copy, 1), dbg_word(&text, 1)) && dbg_same(dbg_class(&copy, 1), dbg_class(&text, 1)))
        return qbye(mod_true());
    qnearcpy((quaxnear)&name,
             dbg_caps(stoq((dbg_text(dbg_class(&copy, 1)) + ":" + dbg_text(dbg_word(&copy, 1))).c_str())));
    if (dbg_text(&name) != ":") {
        /* The method had a name: the old one goes, or stays beside the new one */
        static const char* question[] = {"Do you want to delete {Name}?", nullptr};
        quaxptr answer = dbg_msg(nullptr, "Yes", question);
        if (dbg_last_key_esc()) return qbye(null);
        if (mod_holds(answer)) {
            qcall("method", "del", &copy, EOL);
            mod_put("copy", null);
        } else {
            /* The edited lines go to a copy of their own; the old lines go back into the text.
             * While the field is open its text has a line for every row, which the end of the
             * input drops from the field's own text only: Text:Bot drops them from the copy. */
            quaxptr dup = qcall("quax", "dup", &text, EOL);
            qcall("text", "bot", dup, EOL);
            qcall("quax", "move", &copy, &text, EOL);
            qnearcpy((quaxnear)&text, dup);
            mod_put("copy", null);
        }
    }
    qcall("method", "add", &text, EOL);
    dbg_set_global("redrawbrowser", itoq(1));
    return qbye(mod_true());
}

/*Debugger:F3_Key: save and leave the editor; the program goes on */
quaxptr far pascal debugger_f3_key(void) {
    DBG_ENTER("f3_key");
    if (mod_holds(qcall("editkey", "finishedit", stoq("Save"), EOL))) return qbye(dbg_esc());
    return qbye(mod_true());
}

/*Debugger:Alt_W_Key: write the changed source files */
quaxptr far pascal debugger_alt_w_key(void) {
    DBG_ENTER("alt_w_key");
    qcall("editkey", "finishedit", null, EOL);
    if (!mod_holds(qcall("class", "write", EOL))) {
        static const char* text[] = {"There are no changes", "in the source file.", nullptr};
        dbg_say(text);
    }
    return qbye(mod_true());
}

/*Debugger:DeleteMethod: the window closes whatever the answer */
quaxptr far pascal debugger_deletemethod(void) {
    DBG_ENTER("deletemethod");
    qcall("debugger", "deletemenu", EOL);
    static const char* question[] = {"Delete This Method?", nullptr};
    if (mod_holds(dbg_msg("Delete", "No?", question))) {
        qcall("method", "del", mod_get("text"), EOL);
        dbg_set_global("redrawbrowser", itoq(1));
    }
    qcall("win", "del", EOL);
    return qbye(dbg_esc());
}

/* --- Printing ---------------------------------------------------------------------------------- */

/*Debugger:Alt_P_Key */
quaxptr far pascal debugger_alt_p_key(void) {
    DBG_ENTER("alt_p_key");
    qcall("debugger", "deletemenu", EOL);
    qcall("debugger", "toprinter", mod_get("text"), EOL);
    return qbye(mod_true());
}

/*Debugger:ToPrinter(method): the method's lines and a form feed, by way of Work.Lst */
quaxptr far pascal debugger_toprinter(quaxptr method) {
    struct quax dest, line;
    DBG_ENTER("toprinter", "method", &method);
    qnew(&dest, "dest");
    qnew(&line, "line");
    if (!mod_holds(method)) return qbye(null);
    qnearcpy((quaxnear)&dest, qcall("quax", "printer", null, EOL));
    if (!mod_holds(&dest)) return qbye(null);
    qcall("file", "del", stoq("Work.Lst"), EOL);
    qnearcpy((quaxnear)&line, qcall("text", "top", method, EOL));
    while (mod_holds(&line)) {
        if (qfarheapcheck(0)) break;
        qcall("file", "write", stoq("Work.Lst"), dbg_here(), &line, EOL);
        qnearcpy((quaxnear)&line, qcall("text", "next", &line, EOL));
    }
    qcall("file", "write", stoq("Work.Lst"), dbg_here(), qcall("to", "char", itoq(12), EOL), EOL);
    qcall("file", "print", stoq("Work.Lst"), &dest, EOL);
    return qbye(null);
}

/* --- The stack and structure list -------------------------------------------------------------- */

/*Debugger:Alt_S_Key: the program's top frame */
quaxptr far pascal debugger_alt_s_key(void) {
    DBG_ENTER("alt_s_key");
    qcall("debugger", "showstack", qcall("quax", "stacktop", EOL), EOL);
    return qbye(mod_true());
}

/*Debugger:StackWord(value): a value of the stack list as text */
quaxptr far pascal debugger_stackword(quaxptr value) {
    struct quax val;
    DBG_ENTER("stackword", "value", &value);
    qnew(&val, "val");
    /* An entry of a frame comes as a reference to it: what it holds decides */
    qnearcpy((quaxnear)&val, value);
    if (!dbg_text(&val).empty()) return qbye(value);
    if (!qmemptr(&val)) return qbye(stoq("(Null)"));
    return qbye(stoq(("(" + dbg_text(dbg_caps(dbg_class(&val, 1))) + " Structure)").c_str()));
}

static std::string dbg_stack_word(quaxptr v) { return dbg_text(qcall("debugger", "stackword", v, EOL)); }

/* A stack frame: its first entry is the method it runs, its second the line that called it. */
static bool dbg_is_frame(quaxptr v) {
    return mod_is(dbg_class(v, 1), "Method") && mod_is(dbg_class(v, 2), "From");
}

/* One line of the stack list: a name in a column of twelve, then its value. */
static std::string dbg_stack_line(const char* name, quaxptr v) {
    return dbg_text(qcall("str", "pad", stoq(name), itoq(12), EOL)) + " = " + dbg_stack_word(v);
}

/*Debugger:ShowStack(structure): a stack frame or any structure, one entry a line */
quaxptr far pascal debugger_showstack(quaxptr structure) {
    struct quax strct, title, start, list, position, kept;
    DBG_ENTER("showstack", "structure", &structure);
    qnew(&strct, "struct");
    qnew(&title, "title");
    qnew(&start, "start");
    qnew(&list, "list");
    qnew(&position, "position");
    qnew(&kept, "kept");
    qnearcpy((quaxnear)&strct, structure);
    /* For a stack frame, the head line of the method it runs */
    qnearcpy((quaxnear)&title, dbg_caps(qcall("text", "top", dbg_word(&strct, 1), EOL)));
    qcall("event", "add", stoq("DebugStack"), stoq("key"), dbg_here(), EOL);
    qnearcpy((quaxnear)&start, itoq(3));
    while (!mod_is(&start, "Esc_Key")) {
        if (qfarheapcheck(0)) break;
        qnearcpy((quaxnear)&list, qcall("arr", "ins", null, itoq(1), itoq(0), EOL));
        const bool frame = dbg_is_frame(&strct);
        int32_t at;
        if (frame) {
            dbg_set_element(&list, 1, "Method       = " + dbg_text(qcall("text", "top", dbg_word(&strct, 1), EOL)));
            dbg_set_element(&list, 2, "Called By    = " + dbg_text(qcall("text", "top", dbg_word(&strct, 2), EOL)));
            at = 2;
        } else {
            dbg_set_element(&list, 1, "Class        = " + dbg_text(dbg_class(&strct, 1)));
            at = 1;
        }
        while (at <= dbg_len(&strct)) {
            if (qfarheapcheck(0)) break;
            at++;
            dbg_set_element(&list, at, dbg_stack_line(dbg_text(dbg_caps(dbg_class(&strct, at))).c_str(),
                                                      dbg_word(&strct, at)));
        }
        if (frame) {
            dbg_set_element(&list, at + 1, "Win:Ptr      = " + dbg_stack_word(qcall("quax", "wintop", EOL)));
            dbg_set_element(&list, at + 2, "Mem:Ptr      = " + dbg_stack_word(qcall("quax", "global", EOL)));
        }
        /* DebugStack:Enter_Key reads the structure shown from the global structure */
        qnearcpy((quaxnear)&kept, mod_global("showstack"));
        dbg_set_global("showstack", &strct);
        qnearcpy((quaxnear)&start, dbg_pick(&list, &title, 18, &start));
        dbg_set_global("showstack", &kept);
        qcall("quax", "del", &list, EOL);
        /* A value was edited: the list again, at the line chosen */
        if (!mod_holds(mod_global("redraw"))) break;
        dbg_set_global("redraw", null);
    }
    return qbye(mod_true());
}

/*DebugStack:Else(key): every other key is the pick list's */
quaxptr far pascal debugstack_else(quaxptr key) { return key; }

/*DebugStack:Enter_Key: open the value chosen in the stack list */
quaxptr far pascal debugstack_enter_key(void) {
    struct quax strct, position, val, count, cls, len;
    DBG_ENTER_IN("debugstack", "enter_key");
    qnew(&strct, "struct");
    qnew(&position, "position");
    qnew(&val, "val");
    qnew(&count, "count");
    qnew(&cls, "class");
    qnew(&len, "len");
    qnearcpy((quaxnear)&strct, mod_global("showstack"));
    const int32_t at = mod_int("rowoff") + mod_int("currow");
    qnearcpy((quaxnear)&position, itoq(at));
    qnearcpy((quaxnear)&val, dbg_word(&strct, at));
    const int32_t n = qtoi(qcall("word", "len", &strct, EOL)) + 1;
    qnearcpy((quaxnear)&count, itoq(n));
    /* The caller's frame, or a structure: a list of its own */
    /* (Line 2 of a frame's list is its caller; of another structure's, its first entry.) */
    if ((at == 2 && dbg_is_frame(&strct)) || (dbg_text(&val).empty() && dbg_len(&val) > 0))
        return qbye(qcall("debugger", "showstack", &val, EOL));
    if (at == n + 1) return qbye(qcall("debugger", "showstack", qcall("quax", "wintop", EOL), EOL));
    if (at == n + 2) return qbye(qcall("debugger", "showstack", qcall("quax", "global", EOL), EOL));
    qnearcpy((quaxnear)&cls, dbg_caps(dbg_class(&strct, at)));
    quaxptr top = qcall("text", "top", &val, EOL);
    if (mod_holds(top) && qtoi(qcall("text", "len", top, EOL)) > 0) {
        /* A text of several lines: the editor window */
        qcall("debugger", "editbox", top, dbg_here(), EOL);
        qcall("debugger", "editor", EOL);
    } else {
        /* One line: edited in a window of one input field; Esc keeps the value */
        const int32_t wid = qtoi(qcall("str", "len", &val, EOL)) + 10;
        qnearcpy((quaxnear)&len, itoq(wid < 30 ? wid : 30));
        qcall("event", "add", EOL);
        qcall("event", "add", stoq("EditKey"), stoq("key"), dbg_here(), EOL);
        static const char* edit[] = {"Input:'{Class} ' Field:\"Val\" Len:Len", nullptr};
        struct quax text;
        qtextalloc(&text, edit);
        qcall("win", "add", stoq("Edit {Class}"), (quaxptr)&text, EOL);
        qtextfree(&text);
        /* The window's own loop ends the input with Enter or Esc; keys that left it otherwise
         * (a click, Tab) go on to the field */
        while (mod_holds(mod_win()) && !dbg_last_key_esc() && !mod_is(qcall("kbd", "got", EOL), "Enter_Key")) {
            if (qfarheapcheck(0)) break;
            qcall("kbd", "get", null, EOL);
        }
        if (!dbg_last_key_esc()) qcall("word", "atput", &strct, itoq(at), &val, EOL);
    }
    dbg_set_global("redraw", itoq(1));
    return qbye(stoq("Enter_Key"));
}

/* --- Programs ---------------------------------------------------------------------------------- */

/*Debugger:F4_Key: open another program, or a new one */
quaxptr far pascal debugger_f4_key(void) {
    struct quax old_name, array, position;
    DBG_ENTER("f4_key");
    qnew(&old_name, "oldname");
    qnew(&array, "array");
    qnew(&position, "position");
    if (qtoi(qgetqptr(qcall("quax", "ptr", EOL), "numfiles")) > 0)
        qnearcpy((quaxnear)&old_name, qcall("to", "ucs", qcall("quax", "file", EOL), EOL));
    qnearcpy((quaxnear)&array, qcall("arr", "sort", qcall("arr", "dir", stoq("*.Q"), EOL), EOL));
    qcall("arr", "ins", &array, itoq(1), itoq(1), EOL);
    dbg_set_element(&array, 1, "NEW FILE");
    qcall("event", "add", EOL);
    for (;;) {
        if (qfarheapcheck(0)) break;
        qnearcpy((quaxnear)&position, qcall("arr", "pick", &array, null, stoq("QUAX Files"), null, null, null,
                                            &position, EOL));
        /* Esc ends the command and nothing else: the key counts as handled, so the editor's
         * input goes on and the program stays where it stopped */
        if (dbg_last_key_esc()) return qbye(mod_true());
        if (qtoi(&position) > 0 &&
            mod_holds(qcall("debugger", "newfile", &position, &array, &old_name, EOL)))
            break;
    }
    dbg_end_program();
    return qbye(mod_true());
}

/* A new program's name: a plain file name in the current directory, its own class's name. */
static bool dbg_plain_name(const std::string& base) {
    return !base.empty() && base.find_first_of("\\/: \"*?<>|{}") == std::string::npos;
}

/* The new-program dialog edits the local "name"; its Cancel button clears it. */
static void dbg_new_program_dialog() {
    static const char* dialog[] = {
        "Input:\"Program Name \", Wid:20, Row:2 Col:2 Field:\"Name\"",
        "Button:\"   &Go   \", Wid:12 Row:4 Col:2  Action:\"Return(Ok)\"",
        "Button:\" &Cancel \", Wid:12 Row:4 Col:18 Action:\"Debugger:NewCancel(Name)\"",
        nullptr};
    struct quax text;
    qtextalloc(&text, dialog);
    qcall("win", "add", stoq("New Program"), itoq(6), itoq(20), itoq(6), itoq(36), dbg_here(), (quaxptr)&text, EOL);
    qtextfree(&text);
}

/*Debugger:NewFile(position, array, old name): open the program chosen, or write a new one */
quaxptr far pascal debugger_newfile(quaxptr position, quaxptr array, quaxptr old_name) {
    struct quax name;
    DBG_ENTER("newfile", "oldname", &old_name, "array", &array, "position", &position);
    qnew(&name, "name");
    const int32_t at = qtoi(position);
    if (at <= 0) return qbye(null);
    std::string file;
    if (at == 1) {
        qcall("event", "add", stoq("EditKey"), stoq("key"), dbg_here(), EOL);
        dbg_new_program_dialog();
        if (dbg_last_key_esc() || !mod_holds(&name)) return qbye(null);
        dbg_set_global("option", stoq("NewFile"));
        /* The class is the name before any extension, and the source is the ".Q" file that
         * Quax:File reads for it */
        std::string typed = dbg_text(&name);
        std::string base = typed.substr(0, typed.find('.'));
        if (!dbg_plain_name(base)) {
            static const char* bad[] = {"Can't write to {Name}", nullptr};
            dbg_msg(nullptr, "Ok!", bad);
            return qbye(null);
        }
        file = base + ".Q";
        qcpy((quaxptr)&name, stoq(file.c_str()));
        if (mod_holds(qcall("file", "access", &name, itoq(0), EOL))) {
            static const char* exists[] = {"{Name} Already Exists!", "Overwrite?", nullptr};
            if (!mod_holds(dbg_msg(nullptr, "No", exists))) return qbye(null);
        }
        qcall("file", "backup", &name, EOL);
        qcall("file", "del", &name, EOL);
        qcall("file", "write", &name, dbg_here(), stoq((base + ":Start").c_str()), EOL);
        qcall("file", "write", &name, dbg_here(), stoq("  Return"), EOL);
    } else {
        file = dbg_first_word(dbg_element(array, at));
    }
    if (strcasecmp(file.c_str(), ".Q") == 0 || file.empty()) return qbye(null);
    qcpy((quaxptr)&name, stoq(file.c_str()));
    dbg_set_global("debugfile", &name);
    /* Reading the new program's source flushes memory, after which the argument is gone */
    const std::string old = dbg_text(old_name);
    qcall("quax", "file", &name, dbg_here(), EOL);
    if (!old.empty()) {
        qcall("quax", "file", stoq(old.c_str()), dbg_here(), EOL);
        while (mod_holds(mod_win())) {
            if (qfarheapcheck(0)) break;
            qcall("win", "del", EOL);
        }
        dbg_end_program();
        qcall("trace", "on", EOL);
    }
    return qbye(mod_true());
}

/*Debugger:NewCancel(name): the dialog's Cancel button */
quaxptr far pascal debugger_newcancel(quaxptr name) {
    DBG_ENTER("newcancel", "name", &name);
    qcpy(name, null);
    return qbye(dbg_esc());
}

/*Debugger:ReRead(position, array): the data file goes, so the source is read again */
quaxptr far pascal debugger_reread(quaxptr position, quaxptr array) {
    DBG_ENTER("reread", "array", &array, "position", &position);
    std::string name = dbg_text(mod_global("debugfile"));
    const size_t dot = class_extension_at(name);
    if (dot != std::string::npos) {
        qcall("file", "del", stoq((name.substr(0, dot) + ".QAX").c_str()), EOL);
        dbg_set_global("option", stoq("Debug"));
        dbg_end_program();
    }
    qcall("trace", "on", EOL);
    return qbye(null);
}

/*Debugger:Shift_F4_Key: the program from its start, with the trace on */
quaxptr far pascal debugger_shift_f4_key(void) {
    DBG_ENTER("shift_f4_key");
    qcall("debugger", "deletemenu", EOL);
    qcall("win", "del", EOL);
    if (mod_holds(mod_global("debugfile"))) {
        dbg_set_global("option", stoq("Debug"));
        dbg_end_program();
    }
    qcall("trace", "on", EOL);
    return qbye(mod_true());
}

/*Debugger:Tutorial */
quaxptr far pascal debugger_tutorial(void) {
    DBG_ENTER("tutorial");
    if (mod_holds(qcall("file", "access", stoq("Tutorial.Q"), itoq(0), EOL)) ||
        mod_holds(qcall("file", "access", stoq("Tutorial.QAX"), itoq(0), EOL))) {
        dbg_set_global("debugfile", stoq("Tutorial.Q"));
        dbg_end_program();
    } else {
        static const char* text[] = {"The TUTORIAL.Q file is not &", "on the current directory", nullptr};
        dbg_say(text);
    }
    return qbye(mod_true());
}

/*Debugger:Translate(array, position): the program chosen in the list of files, to C */
quaxptr far pascal debugger_translate(quaxptr array, quaxptr position) {
    DBG_ENTER("translate", "position", &position, "array", &array);
    if (qtoi(position) == 1) {
        static const char* text[] = {"Cannot Translate a New File", nullptr};
        dbg_say(text);
    } else {
        /* The list holds directory lines: the file is the name they begin with */
        const std::string file = dbg_first_word(dbg_element(array, qtoi(position)));
        if (!file.empty()) {
            qcall("quax", "file", stoq(file.c_str()), dbg_here(), EOL);
            qcall("class", "translate", null, null, EOL);
        }
    }
    return qbye(mod_true());
}

/*Debugger:About */
quaxptr far pascal debugger_about(void) {
    DBG_ENTER("about");
    static const char* text[] = {"The QUAX Editor and debugger.", "Version 2.0    January 1, 1991", nullptr};
    dbg_msg(nullptr, "Ok", text);
    return qbye(null);
}
