/* The editor key set (class editkey), in the form the translator writes a module.
 *
 * A program, or the debugger around its editor, registers the class for the event "key"; every
 * key then reaches it as the method named after the key, and a key the class leaves alone
 * (null) goes on to the input field. The methods work on the input field the current window is
 * editing, through the window's members, and keep their own state there too:
 *   prefix   null, "^K" or "^Q": the first key of a two-key command
 *   copied   1 once the text has been copied before its first change
 *   copy     that copy (Quax:Dup of the whole text): Quit puts it back
 *   insmode  "Insert" (also null), "OverStrike" or "View" (no changes at all)
 * Every key that changes the text copies first: a key that finds nothing to copy into (no field,
 * or View mode) does nothing and reports the key handled.
 *
 * Each method opens a frame of its own (qfnc ... qbye) as translated methods do; a forwarding
 * method only hands its key on to another and returns that one's result.
 *
 * A value pointer of the C interface (from qcall, qgetqptr, stoq) lasts only until memory is next
 * flushed, and any call of a method may flush it (its qbye checks memory), as may a dialog, a
 * block command or a search. What a method needs after such a call is kept in a local of its
 * frame (ek_keep), which a flush stores and loads again with the frame, or read again after the
 * call, or taken as a plain C value before it.
 */
#include <cstring>
#include <strings.h>
#include "include/quax.h"
#include "include/qstubs.h"
#include "tools/module.h"

/* --- What every method keeps and asks (the window's members: tools/module.h) ------------------ */

/* A local of the current method's frame named name, holding value: the C variable stays a reference
 * to it across flushes, as the variables of a translated method do (qnew). */
static void ek_keep(quaxptr local, const char* name, quaxptr value) {
    qnew(local, name);
    qnearcpy(local, value);
}

static quaxptr ek_self(const char* method) { return qcall("editkey", method, EOL); }

/* The cursor's place in the line, from 0; the line under the cursor and its number; a field of
 * several rows. */
static int32_t ek_column() { return mod_int("curcol") - mod_int("inpcol") + mod_int("coloff"); }
static int32_t ek_line_length() { return qtoi(qcall("str", "len", mod_get("curline"), EOL)); }
static int32_t ek_line_number() { return mod_int("currow") - mod_int("inprow") + 1 + mod_int("rowoff"); }
/* Text:Len counts from 0: the number of the last line. */
static int32_t ek_line_count() {
    return qtoi(qcall("text", "len", qcall("text", "top", mod_get("curline"), EOL), EOL)) + 1;
}
static bool ek_multi() { return mod_int("inplen") > 1; }
static bool ek_mode(const char* mode) { return mod_is(mod_get("insmode"), mode); }
static bool ek_inserting() {
    quaxptr m = mod_get("insmode");
    return !mod_holds(m) || mod_is(m, "Insert");
}

/* 'K', 'Q' or 0: the pending first key. */
static char ek_prefix() {
    const char* p = qtos(mod_get("prefix"));
    return p && p[0] == '^' ? static_cast<char>(p[1] & ~0x20) : 0;
}

/* Cursor moves, in the window's 1-based terms; 0 keeps a coordinate. */
static void ek_by(int32_t rows, int32_t cols) { qcall("move", "by", itoq(rows), itoq(cols), EOL); }
static void ek_to(int32_t row, int32_t col) { qcall("move", "to", itoq(row), itoq(col), EOL); }
/* Row 1 and the last row of the field: rows outside it would scroll it. */
static void ek_to_first_row() { ek_to(mod_int("inprow"), 0); }
static void ek_to_last_row() { ek_to(mod_int("inprow") + mod_int("inplen") - 1, 0); }

static int ek_char() { return qtoi(qcall("char", "get", EOL)); }
static void ek_ins_chars(int32_t n) { qcall("char", "ins", itoq(n), EOL); }
static void ek_del_chars(int32_t n) { qcall("char", "del", itoq(n), EOL); }
static void ek_say(const char* text) { qcall("quax", "say", stoq(text), EOL); }
/* Win:Block names the block's two ends "b" and "e", the place markers "0" to "9". */
static quaxptr ek_block(const char* command, const char* what = nullptr) {
    return what ? qcall("win", "block", stoq(command), stoq(what), EOL)
                : qcall("win", "block", stoq(command), EOL);
}
/* False when the key must do nothing: there is no field, or nothing may change. */
static bool ek_copy_first() { return mod_holds(ek_self("copy")); }
static void ek_finish() { ek_self("finishkey"); }

/* A window opened over a definition text, which runs until it is left. */
static quaxptr ek_dialog(const char* title, const char** lines) {
    struct quax text;
    qtextalloc(&text, lines);
    quaxptr out = title ? qcall("win", "add", stoq(title), (quaxptr)&text, EOL)
                        : qcall("win", "add", (quaxptr)&text, EOL);
    qtextfree(&text);
    return out;
}
static bool ek_last_key_esc() { return mod_is(qcall("kbd", "got", EOL), "Esc_Key"); }

/* "esc_key" ends the field's input as Esc does. */
static quaxptr ek_esc() { return qescptr; }

/* --- Methods ------------------------------------------------------------------------------- */

#define EK_ENTER(name)                                                                             \
    if (quax_return_tf) return qbye(null); /* If error, return null */                             \
    qfnc("editkey", name, NULL)

quaxptr far pascal editkey_finishkey(void) {
    EK_ENTER("finishkey");
    if (ek_prefix()) mod_put("prefix", null);
    return qbye(mod_true());
}

quaxptr far pascal editkey_copy(void) {
    EK_ENTER("copy");
    if (mod_int("inplen") < 1 || ek_mode("View")) return qbye(null);
    if (!mod_holds(mod_get("copied"))) {
        mod_put("copied", itoq(1));
        mod_put("copy", qcall("quax", "dup", qcall("text", "top", mod_get("curline"), EOL), EOL));
    }
    return qbye(mod_true());
}

quaxptr far pascal editkey_col1(void) {
    EK_ENTER("col1");
    const int32_t col = mod_int("inpcol");
    ek_to(0, col);
    while (mod_int("coloff") > 0 && !quax_return_tf) {
        qfarheapcheck(0);
        ek_by(0, -1);
        ek_to(0, col);
    }
    return qbye(null);
}

quaxptr far pascal editkey_toeol(void) {
    EK_ENTER("toeol");
    ek_to(0, mod_int("inpcol") + ek_line_length() - mod_int("coloff"));
    return qbye(mod_true());
}

/* Up and Down in a field of one row are the field owner's: they leave as the key names. */
static quaxptr ek_row_key(const char* method, int32_t rows, const char* name) {
    qfnc("editkey", method, NULL);
    struct quax out;
    ek_keep(&out, "out", mod_true());
    if (!ek_multi()) qnearcpy(&out, stoq(name));
    else if (!ek_prefix()) ek_by(rows, 0);
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_up_arrow_key(void) {
    if (quax_return_tf) return qbye(null);
    return ek_row_key("up_arrow_key", -1, "Up_Arrow_Key");
}

quaxptr far pascal editkey_down_arrow_key(void) {
    if (quax_return_tf) return qbye(null);
    return ek_row_key("down_arrow_key", 1, "Down_Arrow_Key");
}

static quaxptr ek_column_key(const char* method, int32_t cols) {
    qfnc("editkey", method, NULL);
    if (!ek_prefix()) ek_by(0, cols);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_left_arrow_key(void) {
    if (quax_return_tf) return qbye(null);
    return ek_column_key("left_arrow_key", -1);
}

quaxptr far pascal editkey_right_arrow_key(void) {
    if (quax_return_tf) return qbye(null);
    return ek_column_key("right_arrow_key", 1);
}

/* Save or Quit: "esc_key" once FinishEdit agrees. */
static quaxptr ek_finish_edit(const char* flag) {
    return mod_holds(qcall("editkey", "finishedit", stoq(flag), EOL)) ? ek_esc() : nullptr;
}

quaxptr far pascal editkey_ctrl_e_key(void) {
    EK_ENTER("ctrl_e_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    if (ek_prefix() == 'Q') ek_to_first_row();
    else qnearcpy(&out, ek_self("up_arrow_key"));
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_x_key(void) {
    EK_ENTER("ctrl_x_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (!ek_multi()) qnearcpy(&out, stoq("Down_Arrow_Key"));
    else if (p == 'Q') ek_to_last_row();
    else if (p == 'K') {
        if (quaxptr done = ek_finish_edit("Save")) qnearcpy(&out, done);
    } else {
        ek_by(1, 0);
    }
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_s_key(void) {
    EK_ENTER("ctrl_s_key");
    const char p = ek_prefix();
    if (p == 'Q') ek_self("col1");
    else if (!p) ek_by(0, -1);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_d_key(void) {
    EK_ENTER("ctrl_d_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') ek_self("toeol");
    else if (p == 'K') {
        if (quaxptr done = ek_finish_edit("Save")) qnearcpy(&out, done);
    } else {
        ek_by(0, 1);
    }
    ek_finish();
    return qbye(&out);
}

/* Word left: one column, over blanks, then on to the first character after a blank or ":".
 * The first step is taken whatever lies under the cursor, so that the key leaves a word's first
 * character for the word before it. */
static void ek_word_left() {
    int32_t col = ek_column();
    if (col == 0) {
        if (ek_multi()) {
            ek_by(-1, 0);
            ek_self("toeol");
        }
        return;
    }
    ek_by(0, -1);
    col--;
    while (col > 0 && ek_char() == ' ' && !quax_return_tf) {
        qfarheapcheck(0);
        ek_by(0, -1);
        col--;
    }
    while (col > 0 && !quax_return_tf) {
        qfarheapcheck(0);
        ek_by(0, -1);
        col--;
        const int c = ek_char();
        if (c == ' ' || c == ':') {
            ek_by(0, 1);
            break;
        }
    }
}

/* Word right: on to the next blank or ":", always one column at least (so that a colon is
 * passed), then over blanks; at the line's end, to the next line. */
static void ek_word_right() {
    const int32_t max = ek_line_length();
    int32_t col = ek_column();
    if (col >= max) {
        if (ek_multi()) {
            ek_by(1, 0);
            ek_self("col1");
        }
        return;
    }
    int c;
    do {
        qfarheapcheck(0);
        ek_by(0, 1);
        col++;
        c = ek_char();
    } while (col < max && c != ' ' && c != ':' && !quax_return_tf);
    while (col < max && c == ' ' && !quax_return_tf) {
        qfarheapcheck(0);
        ek_by(0, 1);
        col++;
        c = ek_char();
    }
    if (col >= max) ek_self("toeol");
}

quaxptr far pascal editkey_ctrl_a_key(void) {
    EK_ENTER("ctrl_a_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') qnearcpy(&out, ek_self("replace"));
    else if (!p) ek_word_left();
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_f_key(void) {
    EK_ENTER("ctrl_f_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') qnearcpy(&out, ek_self("search"));
    else if (!p) ek_word_right();
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_r_key(void) {
    EK_ENTER("ctrl_r_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') qnearcpy(&out, ek_self("ctrl_page_up_key"));
    else if (p == 'K') {
        if (ek_copy_first()) ek_self("readfile");
    } else {
        qnearcpy(&out, ek_self("page_up_key"));
    }
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_c_key(void) {
    EK_ENTER("ctrl_c_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') qnearcpy(&out, ek_self("ctrl_page_down_key"));
    else if (p == 'K') {
        if (ek_copy_first()) ek_block("copy");
    } else {
        qnearcpy(&out, ek_self("page_down_key"));
    }
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_b_key(void) {
    EK_ENTER("ctrl_b_key");
    const char p = ek_prefix();
    if (!p) return qbye(null);
    ek_block(p == 'Q' ? "Goto" : "Mark", "b");
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_k_key(void) {
    EK_ENTER("ctrl_k_key");
    const char p = ek_prefix();
    if (!p) {
        mod_put("prefix", stoq("^K"));
        return qbye(mod_true());
    }
    ek_block(p == 'Q' ? "Goto" : "Mark", "e");
    mod_put("prefix", null);
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_q_key(void) {
    EK_ENTER("ctrl_q_key");
    if (ek_prefix() == 'K')
        if (quaxptr done = ek_finish_edit("Quit")) return qbye(done);
    mod_put("prefix", stoq("^Q"));
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_g_key(void) {
    EK_ENTER("ctrl_g_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') qnearcpy(&out, ek_self("goto"));
    else if (!p) qnearcpy(&out, ek_self("del_key"));
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_l_key(void) {
    EK_ENTER("ctrl_l_key");
    if (mod_holds(mod_global("searchstring"))) {
        ek_by(0, 1);
        qcall("win", "srch", mod_global("searchstring"), mod_global("searchflags"), EOL);
    }
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_n_key(void) {
    EK_ENTER("ctrl_n_key");
    if (ek_copy_first()) qcall("line", "ins", itoq(1), EOL);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_y_key(void) {
    EK_ENTER("ctrl_y_key");
    const char p = ek_prefix();
    if (ek_copy_first()) {
        if (p == 'K') {
            ek_block("delete");
        } else if (p == 'Q') {
            ek_del_chars(ek_line_length());
        } else if (!ek_multi()) {
            ek_self("col1");
            ek_del_chars(ek_line_length());
        } else {
            const bool second = mod_int("curcol") - mod_int("inpcol") == 1;
            if (second) ek_by(0, 1);
            qcall("line", "del", itoq(1), EOL);
            if (second) ek_by(0, -1);
        }
    }
    ek_finish();
    return qbye(mod_true());
}

/* Delete word right: the blanks under the cursor, or the word and the blanks and colons after
 * it; never past the line's end. At the end, the next line is joined on. */
static void ek_delete_word() {
    const int32_t max = ek_line_length() - ek_column();
    if (max < 1) {
        ek_self("del_key");
        return;
    }
    int32_t n = 0;
    if (ek_char() == ' ') {
        while (n < max && ek_char() == ' ' && !quax_return_tf) {
            ek_del_chars(1);
            n++;
        }
        return;
    }
    while (n < max && ek_char() != ' ' && !quax_return_tf) {
        ek_del_chars(1);
        n++;
    }
    while (n < max && !quax_return_tf) {
        const int c = ek_char();
        if (c != ' ' && c != ':') break;
        ek_del_chars(1);
        n++;
    }
}

quaxptr far pascal editkey_ctrl_t_key(void) {
    EK_ENTER("ctrl_t_key");
    if (ek_copy_first()) ek_delete_word();
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_backspace_key(void) {
    EK_ENTER("ctrl_backspace_key");
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (p == 'Q') qnearcpy(&out, null);
    else if (p == 'K') ek_block("hide");
    else qnearcpy(&out, ek_self("ctrl_t_key"));
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_v_key(void) {
    EK_ENTER("ctrl_v_key");
    if (ek_prefix() == 'K') {
        if (ek_copy_first()) ek_block("Move");
    } else if (!ek_mode("View")) {
        mod_put("insmode", stoq(ek_mode("OverStrike") ? "Insert" : "OverStrike"));
    }
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_w_key(void) {
    EK_ENTER("ctrl_w_key");
    struct quax out;
    ek_keep(&out, "out", null);
    if (ek_prefix() == 'K') qnearcpy(&out, ek_self("writefile"));
    ek_finish();
    return qbye(&out);
}

/* The forwarding methods. */
quaxptr far pascal editkey_ctrl_home_key(void) { return qmemptr(ek_self("ctrl_page_up_key")); }
quaxptr far pascal editkey_ctrl_end_key(void) { return qmemptr(ek_self("ctrl_page_down_key")); }
quaxptr far pascal editkey_ctrl_left_arrow_key(void) { return qmemptr(ek_self("ctrl_a_key")); }
quaxptr far pascal editkey_ctrl_right_arrow_key(void) { return qmemptr(ek_self("ctrl_f_key")); }
quaxptr far pascal editkey_ins_key(void) { return qmemptr(ek_self("ctrl_v_key")); }
quaxptr far pascal editkey_ctrl_j_key(void) { return qmemptr(qcall("hotkey", "f1_key", EOL)); }

quaxptr far pascal editkey_ctrl_page_up_key(void) {
    EK_ENTER("ctrl_page_up_key");
    ek_by(mod_int("inprow") - mod_int("currow"), -mod_int("coloff"));
    ek_by(-mod_int("rowoff"), 0);
    ek_self("col1");
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_ctrl_page_down_key(void) {
    EK_ENTER("ctrl_page_down_key");
    const int32_t rows = ek_line_count() - ek_line_number();
    if (rows > 0) ek_by(rows, 0);
    ek_self("col1");
    ek_finish();
    return qbye(mod_true());
}

/* A page is the field's height less one row. */
static int32_t ek_page() {
    const int32_t n = mod_int("inplen") - 1;
    return n > 0 ? n : 1;
}

quaxptr far pascal editkey_page_up_key(void) {
    EK_ENTER("page_up_key");
    if (ek_multi() && ek_line_number() > 1) {
        ek_by(-ek_page(), 0);
        ek_finish();
    }
    return qbye(mod_true());
}

quaxptr far pascal editkey_page_down_key(void) {
    EK_ENTER("page_down_key");
    if (ek_multi() && ek_line_number() < ek_line_count()) {
        ek_by(ek_page(), 0);
        ek_finish();
    }
    return qbye(mod_true());
}

quaxptr far pascal editkey_home_key(void) {
    EK_ENTER("home_key");
    ek_self("col1");
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_end_key(void) {
    EK_ENTER("end_key");
    ek_self("toeol");
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_tab_key(void) {
    EK_ENTER("tab_key");
    if (!ek_multi()) return qbye(null);
    if (ek_copy_first()) {
        const int32_t n = 8 - ek_column() % 8;
        ek_ins_chars(n);
        ek_by(0, n);
    }
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_back_tab_key(void) {
    EK_ENTER("back_tab_key");
    if (!ek_multi()) return qbye(null);
    if (ek_copy_first()) {
        const int32_t col = ek_column();
        int32_t n = col % 8;
        if (n == 0) n = 8;
        if (col - n < 1) n = col;
        if (n > 0) {
            ek_by(0, -n);
            ek_del_chars(n);
        }
    }
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_space_bar(void) {
    EK_ENTER("space_bar");
    if (ek_copy_first()) {
        if (ek_inserting()) ek_ins_chars(1);
        ek_say(" ");
    }
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_backspace_key(void) {
    EK_ENTER("backspace_key");
    if (ek_prefix() == 'K') {
        ek_block("hide");
    } else if (ek_copy_first()) {
        if (mod_int("curcol") - mod_int("inpcol") < 1) {
            if (ek_multi() && ek_line_number() > 1) {
                ek_by(-1, 0);
                ek_self("toeol");
                ek_del_chars(1);
            }
        } else if (ek_mode("OverStrike")) {
            ek_by(0, -1);
            ek_say(" ");
            ek_by(0, -1);
        } else {
            const bool on_text = ek_column() <= ek_line_length();
            ek_by(0, -1);
            if (on_text) ek_del_chars(1);
        }
    }
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_del_key(void) {
    EK_ENTER("del_key");
    if (ek_copy_first()) ek_del_chars(1);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_enter_key(void) {
    EK_ENTER("enter_key");
    if (!ek_multi()) {
        ek_finish();
        return qbye(null);
    }
    if (ek_inserting()) {
        if (!ek_copy_first()) {
            ek_finish();
            return qbye(mod_true());
        }
        ek_self("ctrl_n_key");
    }
    ek_by(1, 0);
    ek_self("col1");
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_esc_key(void) {
    EK_ENTER("esc_key");
    struct quax out;
    ek_keep(&out, "out", ek_finish_edit("Quit"));
    ek_finish();
    return qbye(mod_holds(&out) ? &out : mod_true());
}

quaxptr far pascal editkey_alt_x_key(void) {
    EK_ENTER("alt_x_key");
    ek_self("esc_key");
    if (!ek_last_key_esc()) qcall("quax", "exit", EOL);
    return qbye(null);
}

quaxptr far pascal editkey_left_mouse_button(void) {
    EK_ENTER("left_mouse_button");
    const int32_t row = mod_int("mouserow"), col = mod_int("mousecol");
    const int32_t top = mod_int("inprow"), left = mod_int("inpcol");
    /* The field's rows and columns, counted from 1 as the mouse's are. */
    if (!ek_multi() || row < top || row >= top + mod_int("inplen") || col < left ||
        col >= left + mod_int("inpwid"))
        return qbye(null);
    ek_to(row, col);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_middle_mouse_button(void) {
    EK_ENTER("middle_mouse_button");
    if (mod_int("inpwid") == 1) return qbye(null);
    ek_self("left_mouse_button");
    ek_self("alt_b_key");
    ek_finish();
    return qbye(mod_true());
}

/* --- Every other key: the characters, and the second key of a two-key command -------------- */

/* After Ctrl-Q: where to go. */
static quaxptr ek_after_q(char c, bool* handled) {
    static const struct {
        char letter;
        const char* method;
    } calls[] = {{'D', "toeol"}, {'S', "col1"}, {'Y', "ctrl_qy_key"}, {'R', "ctrl_r_key"},
                 {'C', "ctrl_c_key"}, {'F', "search"}, {'A', "replace"}, {'G', "goto"}};
    *handled = true;
    const char digit[2] = {c, 0};
    if (c >= '0' && c <= '9') return ek_block("Goto", digit);
    if (c == 'B') return ek_block("Goto", "b");
    if (c == 'K') return ek_block("Goto", "e");
    if (c == 'X') {
        ek_to_last_row();
        return mod_true();
    }
    if (c == 'E') {
        ek_to_first_row();
        return mod_true();
    }
    for (const auto& call : calls)
        if (call.letter == c) {
            quaxptr out = ek_self(call.method);
            /* Only the page moves and the dialogs answer with their own result. */
            return c == 'D' || c == 'S' || c == 'Y' ? mod_true() : out;
        }
    *handled = false;
    return null;
}

/* After Ctrl-K: marks and blocks, Save and Quit. */
static quaxptr ek_after_k(char c, bool* handled) {
    *handled = true;
    const char digit[2] = {c, 0};
    if (c >= '0' && c <= '9') return ek_block("Mark", digit);
    switch (c) {
    case 'B': return ek_block("Mark", "b");
    case 'K': return ek_block("Mark", "e");
    case 'H': return ek_block("hide");
    case 'W': return ek_self("writefile");
    case 'C': return ek_copy_first() ? ek_block("copy") : mod_true();
    case 'Y': return ek_copy_first() ? ek_block("delete") : mod_true();
    case 'V': return ek_copy_first() ? ek_block("move") : mod_true();
    case 'R': return ek_copy_first() ? ek_self("readfile") : mod_true();
    case 'D':
    case 'X': return ek_finish_edit("Save");
    case 'Q': return ek_finish_edit("Quit");
    }
    *handled = false;
    return null;
}

quaxptr far pascal editkey_else(quaxptr key) {
    if (quax_return_tf) return qbye(null); /* If error, return null */
    qfnc("editkey", "else", "key", &key, NULL);
    /* The key's name is read once: the argument is a value pointer too. */
    const char* name = qtos(key);
    const size_t n = name ? std::strlen(name) : 0;
    const char first = n ? name[0] : 0;
    const bool character = n == 5 && strcasecmp(name + 1, "_key") == 0;
    struct quax out;
    ek_keep(&out, "out", mod_true());
    const char p = ek_prefix();
    if (!p) {
        if (!character) return qbye(null);
        if (ek_copy_first()) {
            if (ek_inserting()) ek_ins_chars(1);
            const char one[2] = {first, 0};
            ek_say(one);
        }
    } else {
        const char c = static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first);
        bool handled = false;
        quaxptr done = p == 'Q' ? ek_after_q(c, &handled) : ek_after_k(c, &handled);
        if (!handled) qnearcpy(&out, null);
        else if (p == 'K' && (c == 'D' || c == 'X' || c == 'Q')) qnearcpy(&out, done);
        else if (p == 'Q' && (c == 'R' || c == 'C' || c == 'F' || c == 'A' || c == 'G')) qnearcpy(&out, done);
    }
    ek_finish();
    return qbye(&out);
}

quaxptr far pascal editkey_ctrl_qy_key(void) {
    EK_ENTER("ctrl_qy_key");
    if (ek_copy_first()) ek_del_chars(9999);
    ek_finish();
    return qbye(mod_true());
}

/* --- Ending an edit ------------------------------------------------------------------------ */

quaxptr far pascal editkey_finishedit(quaxptr flag) {
    if (quax_return_tf) return qbye(null); /* If error, return null */
    qfnc("editkey", "finishedit", "flag", &flag, NULL);
    const bool saving = mod_is(flag, "Save"), quitting = mod_is(flag, "Quit");
    if (!mod_holds(mod_get("copied"))) return qbye(mod_true());
    /* The copy is read from its member at each use: the question and Line:Out may flush memory. */
    if (ek_multi() && mod_holds(mod_get("curline"))) {
        bool save = saving;
        if (!save) {
            static const char* question[] = {"Save Editing Changes?", nullptr};
            struct quax text;
            qtextalloc(&text, question);
            qcall("event", "add", EOL);
            save = mod_holds(qcall("msg", "add", null, stoq("Yes"), (quaxptr)&text, EOL));
            qtextfree(&text);
            if (ek_last_key_esc()) return qbye(null);
        }
        /* The text is restored before the field is drawn again, so that what stays on the screen
         * is what the text holds: an editing that goes on after the question (Alt-W) starts from
         * it. */
        if (!save) qcall("quax", "move", mod_get("copy"), qcall("text", "top", mod_get("curline"), EOL), EOL);
        qcall("line", "out", EOL);
        if (save) {
            qcall("quax", "do", mod_get("save"), EOL);
            qcall("quax", "write", mod_get("curline"), EOL);
        }
    } else if (!ek_multi() && quitting) {
        ek_to(mod_int("inprow"), mod_int("inpcol"));
        ek_del_chars(mod_int("inpwid"));
        qcall("quax", "say", mod_get("copy"), EOL);
    }
    mod_put("copied", null);
    qcall("quax", "del", mod_get("copy"), EOL);
    mod_put("copy", null);
    return qbye(mod_true());
}

/* --- Dialogs ------------------------------------------------------------------------------ */

quaxptr far pascal editkey_goto(void) {
    struct quax line;
    if (quax_return_tf) return qbye(null); /* If error, return null */
    qfnc("editkey", "goto", NULL);
    qnew(&line, "line");
    qnearcpy((quaxnear)&line, qcall("text", "pos", mod_get("curline"), EOL));
    static const char* text[] = {"Input:\"Line Number\", Field:\"Line\", Wid:5", nullptr};
    ek_dialog("Go to Line", text);
    qcall("win", "del", EOL);
    if (!ek_last_key_esc())
        ek_by(qtoi((quaxptr)&line) - qtoi(qcall("text", "pos", mod_get("curline"), EOL)), 0);
    ek_finish();
    return qbye(mod_true());
}

/* The last search and its replacement live in the global structure, for Ctrl-L to repeat. The
 * dialog's answer is judged before its window is closed, which may flush memory. */
static bool ek_dialog_chosen(bool left) { return !left && mod_holds(mod_global("searchstring")); }

quaxptr far pascal editkey_search(void) {
    EK_ENTER("search");
    static const char* text[] = {
        "Input:\"Find  \", Wid:30 Field:\"Mem:Ptr->SearchString\"",
        "Input:\"Flags \", Wid:10 Field:\"Mem:Ptr->SearchFlags\"",
        "Button:\"&Search\" Row:3 Col:5  Wid:10 Action:\"Return (Null)\"",
        "Button:\"&Cancel\"  Row:3 Col:25 Wid:10 Action:\"Return ('Esc_Key')\"", nullptr};
    const bool left = mod_is(ek_dialog("Search . . .", text), "Esc_Key");
    qcall("win", "del", EOL);
    if (ek_dialog_chosen(left))
        qcall("win", "srch", mod_global("searchstring"), mod_global("searchflags"), EOL);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_replace(void) {
    EK_ENTER("replace");
    if (!ek_copy_first()) return qbye(mod_true());
    static const char* text[] = {
        "Input:\"Find         \", Wid:30 Field:\"Mem:Ptr->SearchString\"",
        "Input:\"Replace with \", Wid:30 Field:\"Mem:Ptr->ReplaceString\"",
        "Input:\"Flags        \", Wid:10 Field:\"Mem:Ptr->SearchFlags\"",
        "Button:\"&Replace\"  Row:4 Col:5  Wid:14 Action:\"Return (Null)\"",
        "Button:\"&Cancel \"  Row:4 Col:26 Wid:14 Action:\"Return ('Esc_Key')\"", nullptr};
    const bool left = mod_is(ek_dialog(nullptr, text), "Esc_Key");
    qcall("win", "del", EOL);
    if (ek_dialog_chosen(left))
        qcall("win", "repl", mod_global("searchstring"), mod_global("replacestring"),
              mod_global("searchflags"), EOL);
    ek_finish();
    return qbye(mod_true());
}

quaxptr far pascal editkey_writefile(void) {
    struct quax filename;
    if (quax_return_tf) return qbye(null); /* If error, return null */
    qfnc("editkey", "writefile", NULL);
    qnew(&filename, "filename");
    qnearcpy((quaxnear)&filename, mod_global("blockfile"));
    static const char* text[] = {"Input:\"Write to \", Field:\"FileName\"", nullptr};
    ek_dialog("Write block from file", text);
    if (ek_last_key_esc()) {
        qcall("win", "del", EOL);
        return qbye(null);
    }
    if (mod_holds(qcall("file", "access", qmemptr((quaxptr)&filename), EOL))) {
        static const char* question[] = {"{FileName} Already Exists!", "Overwrite?", nullptr};
        struct quax ask;
        qtextalloc(&ask, question);
        quaxptr answer = qcall("msg", "add", null, stoq("No"), (quaxptr)&ask, EOL);
        qtextfree(&ask);
        if (!mod_holds(answer)) {
            qcall("win", "del", EOL);
            return qbye(null);
        }
    }
    qcall("win", "del", EOL);
    if (mod_holds((quaxptr)&filename)) {
        qcall("win", "block", stoq("write"), qmemptr((quaxptr)&filename), EOL);
        qputqptr(qcall("mem", "ptr", EOL), "blockfile", qmemptr((quaxptr)&filename));
    }
    return qbye(null);
}

/* --- Help ---------------------------------------------------------------------------------- */

/* The help texts are code page 437: \263 │, \264 ┤, \301 ┴, \302 ┬, \303 ├, \304 ─. */
quaxptr far pascal editkey_alt_f1_key(void) {
    EK_ENTER("alt_f1_key");
    static const char* text[] = {
        "Button:\"&Ok\" Row:12, Col:24, Wid:10",
        "Alt-A Add New Method        \263  Alt-D  Do line (Trace into)",
        "Alt-M Method Browse         \263  Alt-N  Next line (Trace over)",
        "\304\304\304\304\304\304\304\304File Write\304\304\304\304\304\304\304\304\304\304\264  Alt-I  Finish method",
        "Alt-W    Write Source File  \263  Alt-T  Begin program trace",
        "Shift-F4 Restart Program    \263  Alt-R  Rewind program pointer",
        "F4       Load New Program   \303\304\304\304\304\304\304\304\304\304Debugging\304\304\304\304\304\304\304\304\304\304\304\304\304",
        "\304\304\304\304\304\304\304Finish Edit\304\304\304\304\304\304\304\304\304\304\264  Alt-B  Toggle Breakpoint",
        "Alt-G Go (Run Program)      \263  Alt-O  Other Screen",
        "Alt-X Exit QUAX Now         \263  Alt-S  Show Stack",
        "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\301\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304",
        nullptr};
    ek_dialog("Debugger Alt Keys", text);
    return qbye(null);
}

quaxptr far pascal editkey_ctrl_f1_key(void) {
    EK_ENTER("ctrl_f1_key");
    static const char* text[] = {
        "Button:\"&Ok\" Row:18, Col:26, Wid:10",
        "Save              F3             or            Ctrl-K S",
        "Quit              Escape                       Ctrl-K Q",
        "\304\304\304\304\304\304\304Cursor\304\304\304\304\304\304\304\304\302\304\304\304\304\304\304\304Insert and Delete\304\304\304\304\304\304\304\304\304",
        "Left        Ctrl-S   \263Insert Mode Toggle            Ins",
        "Right       Ctrl-D   \263Delete Letter or Block        Del",
        "Up          Ctrl-E   \303\304\304\304\304\304\304\304\304\304Function Keys\304\304\304\304\304\304\304\304\304\304\304",
        "Down        Ctrl-X   \263QUAX Help                      F1",
        "\304\304\304\304\304\304\304\304Page\304\304\304\304\304\304\304\304\304\264",
        "Up          Ctrl-R   \263Keystroke Help            Ctrl-F1",
        "Down        Ctrl-C   \263Debugger Alt Keys          Alt\304F1",
        "Top         Ctrl-Q E \303\304\304\304\304\304\304\304\304\304\304\304\304\304Line\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304",
        "Bottom      Ctrl-Q X \263Beginning of Line            Home",
        "\304\304\304\304\304\304\304\304Word\304\304\304\304\304\304\304\304\304\264End of Line                   End",
        "Left        Ctrl-A   \263Delete Line                Ctrl-Y",
        "Right       Ctrl-F   \263Insert Line                Ctrl-N",
        "Delete      Ctrl-T   \263Delete to End of Line    Ctrl-Q Y",
        "\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\301\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304",
        nullptr};
    ek_dialog("Basic Editor Keys", text);
    ek_finish();
    return qbye(mod_true());
}

/* --- The status line ----------------------------------------------------------------------- */

quaxptr far pascal editkey_message(void) {
    EK_ENTER("message");
    if (!ek_multi()) return qbye(null);
    if (!mod_holds(mod_get("insmode"))) mod_put("insmode", stoq("Insert"));
    struct quax attr;
    ek_keep(&attr, "attr", mod_get("attr"));
    mod_put("attr", stoq("2"));
    const int32_t row = mod_int("currow") + mod_int("rowoff");
    const int32_t col = mod_int("curcol") + mod_int("coloff");
    const int32_t wid = mod_int("wid");
    qcall("line", "rel", EOL);
    ek_to(mod_int("len"), 1);
    qcall("quax", "say", qcall("str", "atset", null, itoq(1), stoq(" "), itoq(wid), EOL), EOL);
    /* Each value is made after the move, so that nothing is held across a call. */
    const auto at = [](int32_t c, auto value) {
        ek_to(0, c);
        qcall("quax", "say", value(), EOL);
    };
    at(1, [] { return mod_get("prefix"); });
    at(7, [row] { return qmath(stoq("Row "), "+", itoq(row), EOL); });
    at(17, [col] { return qmath(stoq("Col "), "+", itoq(col), EOL); });
    at(28, [] { return mod_get("insmode"); });
    if (wid > 48) at(40, [] { return stoq("F1=Help"); });
    if (wid > 58) at(50, [] { return stoq("F3=Save"); });
    if (wid > 68) at(60, [] { return stoq("Esc=Quit"); });
    mod_put("attr", &attr);
    return qbye(null);
}

/* --- Registration -------------------------------------------------------------------------- */

void define_editkey(void) {
    if (qdefined("module:editkey")) return;
    define_class("class:editkey");
    define_function("editkey", "alt_f1_key", editkey_alt_f1_key, 0);
    define_function("editkey", "alt_x_key", editkey_alt_x_key, 0);
    define_function("editkey", "back_tab_key", editkey_back_tab_key, 0);
    define_function("editkey", "backspace_key", editkey_backspace_key, 0);
    define_function("editkey", "col1", editkey_col1, 0);
    define_function("editkey", "copy", editkey_copy, 0);
    define_function("editkey", "ctrl_a_key", editkey_ctrl_a_key, 0);
    define_function("editkey", "ctrl_b_key", editkey_ctrl_b_key, 0);
    define_function("editkey", "ctrl_backspace_key", editkey_ctrl_backspace_key, 0);
    define_function("editkey", "ctrl_c_key", editkey_ctrl_c_key, 0);
    define_function("editkey", "ctrl_d_key", editkey_ctrl_d_key, 0);
    define_function("editkey", "ctrl_e_key", editkey_ctrl_e_key, 0);
    define_function("editkey", "ctrl_end_key", editkey_ctrl_end_key, 0);
    define_function("editkey", "ctrl_f1_key", editkey_ctrl_f1_key, 0);
    define_function("editkey", "ctrl_f_key", editkey_ctrl_f_key, 0);
    define_function("editkey", "ctrl_g_key", editkey_ctrl_g_key, 0);
    define_function("editkey", "ctrl_home_key", editkey_ctrl_home_key, 0);
    define_function("editkey", "ctrl_j_key", editkey_ctrl_j_key, 0);
    define_hotkey();
    define_function("editkey", "ctrl_k_key", editkey_ctrl_k_key, 0);
    define_function("editkey", "ctrl_l_key", editkey_ctrl_l_key, 0);
    define_function("editkey", "ctrl_left_arrow_key", editkey_ctrl_left_arrow_key, 0);
    define_function("editkey", "ctrl_n_key", editkey_ctrl_n_key, 0);
    define_function("editkey", "ctrl_page_down_key", editkey_ctrl_page_down_key, 0);
    define_function("editkey", "ctrl_page_up_key", editkey_ctrl_page_up_key, 0);
    define_function("editkey", "ctrl_q_key", editkey_ctrl_q_key, 0);
    define_function("editkey", "ctrl_qy_key", editkey_ctrl_qy_key, 0);
    define_function("editkey", "ctrl_r_key", editkey_ctrl_r_key, 0);
    define_function("editkey", "ctrl_right_arrow_key", editkey_ctrl_right_arrow_key, 0);
    define_function("editkey", "ctrl_s_key", editkey_ctrl_s_key, 0);
    define_function("editkey", "ctrl_t_key", editkey_ctrl_t_key, 0);
    define_function("editkey", "ctrl_v_key", editkey_ctrl_v_key, 0);
    define_function("editkey", "ctrl_w_key", editkey_ctrl_w_key, 0);
    define_function("editkey", "ctrl_x_key", editkey_ctrl_x_key, 0);
    define_function("editkey", "ctrl_y_key", editkey_ctrl_y_key, 0);
    define_function("editkey", "del_key", editkey_del_key, 0);
    define_function("editkey", "down_arrow_key", editkey_down_arrow_key, 0);
    define_function("editkey", "else", editkey_else, 1);
    define_function("editkey", "end_key", editkey_end_key, 0);
    define_function("editkey", "enter_key", editkey_enter_key, 0);
    define_function("editkey", "esc_key", editkey_esc_key, 0);
    define_function("editkey", "finishedit", editkey_finishedit, 1);
    define_function("editkey", "finishkey", editkey_finishkey, 0);
    define_function("editkey", "goto", editkey_goto, 0);
    define_function("editkey", "home_key", editkey_home_key, 0);
    define_function("editkey", "ins_key", editkey_ins_key, 0);
    define_function("editkey", "left_arrow_key", editkey_left_arrow_key, 0);
    define_function("editkey", "left_mouse_button", editkey_left_mouse_button, 0);
    define_function("editkey", "message", editkey_message, 0);
    define_function("editkey", "middle_mouse_button", editkey_middle_mouse_button, 0);
    define_function("editkey", "page_down_key", editkey_page_down_key, 0);
    define_function("editkey", "page_up_key", editkey_page_up_key, 0);
    define_function("editkey", "replace", editkey_replace, 0);
    define_function("editkey", "right_arrow_key", editkey_right_arrow_key, 0);
    define_function("editkey", "search", editkey_search, 0);
    define_function("editkey", "space_bar", editkey_space_bar, 0);
    define_function("editkey", "tab_key", editkey_tab_key, 0);
    define_function("editkey", "toeol", editkey_toeol, 0);
    define_function("editkey", "up_arrow_key", editkey_up_arrow_key, 0);
    define_function("editkey", "writefile", editkey_writefile, 0);
}
