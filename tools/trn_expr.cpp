// The translator's expressions: one line's words, walked from right to left, become the C text
// of one statement (see translate.h).
//
// The walk keeps the pieces on the operand stack. Two texts pushed as items are markers, never
// operands: "(paren)" lies below the items of a parenthesised group and "(fnc)" marks the
// argument list of a call; a plain pop leaves a marker in place and gives the absent item. The
// math mark is 0 when no operator chain is pending, else the operand count at the moment the
// chain's first operator was pushed: the chain is everything above position mark - 1, and closing
// it makes one qmath call of the whole chain in source order (qmath applies precedence).
#include <cctype>
#include <string>
#include <vector>
#include "lang/text.h"
#include "tools/translate.h"

namespace {

bool is_marker(const operand_item* it, const char* marker) {
    return it && it->kind == TRN_WORD && trn_same_nocase(it->text, marker);
}

operand_item* top() { return trn->operands.empty() ? nullptr : &trn->operands.back(); }

bool top_is_marker() {
    operand_item* t = top();
    return is_marker(t, TRN_PAREN) || is_marker(t, TRN_CALL);
}

bool contains_nocase(const std::string& text, const char* part) {
    return trn_lower(text).find(part) != std::string::npos;
}

bool starts_nocase(const std::string& text, const char* part) {
    return trn_lower(text).rfind(part, 0) == 0;
}

// Pops the top item into line 2. In an expansion the first real item closes the pending chain
// first, so a template receives «a + b» as one qmath argument.
std::string pop_item(trn_form form, bool check_template) {
    operand_item* it = top();
    if (check_template && trn->in_template && it && !top_is_marker()) {
        trn->in_template = false;
        trn_flush_math();
        it = top();
    }
    bool take = it && !(is_marker(it, TRN_PAREN) && !trn->take_paren) &&
                !(is_marker(it, TRN_CALL) && !trn->take_call);
    operand_item item{};
    if (take) {
        item = std::move(*it);
        trn->operands.pop_back();
    }
    trn->line2 = trn_format_item(form, take ? &item : nullptr);
    return trn->line2;
}

std::string pop_any(trn_form form) {
    trn->take_paren = trn->take_call = true;
    std::string s = trn_pop(form);
    trn->take_paren = trn->take_call = false;
    return s;
}

// A pop that passes over the "(fnc)" an open call pushed for a call written without parentheses.
std::string pop_argument(trn_form form) {
    trn->take_call = true;
    std::string s = trn_pop(form);
    trn->take_call = false;
    if (contains_nocase(s, TRN_CALL)) s = trn_pop(form);
    return s;
}

void push_operator(const std::string& quoted) {
    if (!trn->math_mark) trn->math_mark = static_cast<int>(trn->operands.size());
    trn_push(TRN_WORD, quoted);
}

// 0 when the call has a parenthesised argument list (its "(fnc)" is taken off), else 1 (one is
// pushed, so the call takes no arguments from the stack).
int open_call() {
    if (is_marker(top(), TRN_CALL)) {
        pop_any(TRN_VALUE);
        return 0;
    }
    trn_push(TRN_WORD, TRN_CALL);
    return 1;
}

void close_call(int opened) {
    if (opened == 0) {
        if (is_marker(top(), TRN_PAREN)) pop_any(TRN_VALUE);
    } else if (is_marker(top(), TRN_CALL)) {
        // Only the marker of step one: an argument form may have taken it already.
        pop_any(TRN_VALUE);
    }
}

std::string word_at(int i) { return trn_word_exists(i) ? trn_word_text(i) : std::string(); }

// --- Text blocks ---------------------------------------------------------------------------------

// The lines indented under a call at word 0, or on the line of an assignment to a local or of a
// Return, are its text argument, written as a C array. A Return has no block of statements, so
// the lines under it can only be the block of its call.
void text_block(std::string& call) {
    quax* cur = trn_current();
    int ci = trn_line_indent(cur);
    quax* next = trn_next_text_line(cur);
    if (!next || text_line_indent(0, next) <= ci) return;
    call += "(quaxptr)&qtmptxt,";
    trn_write_line("    {");
    trn_write_line("    unchar *qtxt[]={");
    size_t m = text_line_indent(0, next);
    for (quax* l = next; l && trn_line_indent(l) > ci; l = trn_next_line(l)) {
        std::string t = trn_line_text(l);
        if (t.empty()) continue;
        if (t.size() < m) trn_write_line("    \"\",");
        else trn_write_line("    " + trn_quote_string(t.substr(m)) + ",");
    }
    trn_write_line("    NULL};");
    trn_write_line("    struct quax qtmptxt;");
    trn_write_line("    qtextalloc(&qtmptxt, qtxt);");
    trn->text_block_open = true;
    trn_set_current(cur);
}

void method_call(const std::string& name, const std::string& cls) {
    int call_word = trn->word_index;
    int opened = open_call();
    std::string l = "qcall(\"" + cls + "\",\"" + name + "\",";
    while (trn->math_mark < static_cast<int>(trn->operands.size()) && !top_is_marker())
        l += trn_pop(TRN_VALUE) + ",";
    if (call_word == 0 || word_at(0) == "return" || trn_find_variable(trn_c_name(word_at(0))))
        text_block(l);
    l += "EOL)";
    close_call(opened);
    trn->line1 = l;
    trn_push(TRN_WORD, l);
}

// --- The special forms ---------------------------------------------------------------------------

std::string form_if_while(const char* keyword) {
    std::string c = pop_argument(TRN_VALUE);
    size_t i = c.find_first_not_of('(');
    std::string bare = i == std::string::npos ? "" : c.substr(i);
    if (keyword[0] == 'w') trn->loop_check_pending = true;
    if (starts_nocase(bare, "qmath") || starts_nocase(bare, "ok") || starts_nocase(bare, "null"))
        return std::string(keyword) + " (" + c + ")";
    return std::string(keyword) + " (qmemptr(" + c + "))";
}

std::string form_return() {
    std::string c = pop_argument(TRN_VALUE);
    return (trn->frameless ? "return qmemptr(" : "return qbye(") + c + ")";
}

std::string form_new() {
    int at = trn->word_index;
    while (!trn->operands.empty()) pop_any(TRN_VALUE);
    std::string text = "struct quax ";
    bool any = false;
    for (int i = at + 1; i < trn->word_count; i++) {
        if (trn_word_kind(i) == TRN_PUNCT) continue;
        trn_add_variable(i, 2);
        text += trn->variables.front().c_name + ",";
        if (trn->prologue_written) trn->late_locals.push_back(trn->variables.front());
        any = true;
    }
    if (any) text.pop_back();
    return text;
}

std::string form_switch() {
    switch_record s{};
    quax* next = trn_next_text_line(trn_current());
    s.case_indent = static_cast<int16_t>(next ? text_line_indent(0, next) : -1);
    trn_set_current(trn_current());
    std::string v = pop_argument(TRN_VALUE);
    s.first_group_pending = true;
    std::string text;
    if (trn_same_nocase(v, "null")) {
        s.has_value = false;
        text = "/* Switch */";
    } else {
        s.has_value = true;
        text = "quaxcpy(&qswitchvalue,qmemptr(" + v + "))";
    }
    trn->switches.insert(trn->switches.begin(), s);
    return text;
}

std::string first_word_of(quax* line) { return line ? trn_line_word(line, 0) : std::string(); }

std::string form_case() {
    quax* cur = trn_current();
    int indent = text_line_indent(0, cur);
    switch_record* s = nullptr;
    for (switch_record& r : trn->switches)
        if (r.case_indent == indent) {
            s = &r;
            break;
        }
    if (!s) return "(Switch/Case mixup)";
    bool prev_case = trn_same_nocase(first_word_of(trn_prev_text_line(cur)), "case");
    bool next_case = trn_same_nocase(first_word_of(trn_next_text_line(cur)), "case");
    trn_set_current(cur);
    std::string text;
    if (!prev_case) {
        if (s->first_group_pending) s->first_group_pending = false;
        else text += "else ";
        text += "if (";
        if (next_case) text += "(";
    } else {
        text += "|| (";
    }
    if (s->has_value) {
        text += "qmath((quaxptr)&qswitchvalue,\"==\", ";
        trn->in_math_args = true;
        text += pop_argument(TRN_VALUE);
        trn->in_math_args = false;
        text += ",EOL)";
    } else {
        text += "qmemptr(" + pop_argument(TRN_VALUE) + ")";
    }
    text += ")";
    if (!next_case && prev_case) text += ")";
    return text;
}

std::string form_for(char which) {
    if (which == 't' || which == 's') {
        std::string n = pop_argument(TRN_INT);
        if (which == 't') {
            trn->for_thru = n;
            trn->for_thru_given = true;
        } else {
            trn->for_step = n;
            trn->for_step_given = true;
        }
        return "";
    }
    trn->in_template = false;
    trn->math_mark = 0;
    std::string var = pop_argument(TRN_VALUE);
    trn_pop(TRN_VALUE); // the bare "="
    std::string start = trn_pop(TRN_INT);
    std::string step = trn->for_step_given ? trn->for_step : "1";
    // Without Thru the loop has no limit of its own: 0 keeps the C text whole.
    std::string thru = trn->for_thru_given ? trn->for_thru : "0";
    std::string text = "for (qcpy(" + var + ",itoq(" + start + ")); qfortest(qtoi(" + var + ")," + thru +
                       "," + step + "); qcpy(" + var + ",itoq(qtoi(" + var + ")+(" + step + "))))";
    trn->for_step.clear();
    trn->for_thru.clear();
    trn->for_step_given = trn->for_thru_given = false;
    trn->loop_check_pending = true;
    return text;
}

std::string special_form(const std::string& look) {
    switch (std::tolower(static_cast<unsigned char>(look[0]))) {
    case 'c': return form_case();
    case 'f': return form_for('f');
    case 'i': return form_if_while("if");
    case 'n': return form_new();
    case 'r': return form_return();
    case 's': return look.size() > 1 && std::tolower(static_cast<unsigned char>(look[1])) == 't'
                         ? form_for('s')
                         : form_switch();
    case 't': return form_for('t');
    case 'w': return form_if_while("while");
    default: return "";
    }
}

bool expand_template(const std::string& cls, const std::string& name) {
    std::string look = cls.empty() ? name : cls + ":" + name;
    trn->in_template = true;
    const std::string* t = trn_find_template(look);
    if (!t) {
        trn->in_template = false;
        return false;
    }
    std::string body = *t; // the table stays; a copy keeps the text whatever the forms do
    int opened = open_call();
    std::string out;
    if (!body.empty() && body[0] == '*') {
        out = special_form(look);
    } else {
        for (size_t i = 0; i < body.size(); i++) {
            if (body[i] != '%') {
                out += body[i];
                continue;
            }
            if (i + 1 >= body.size()) { // a lone '%' at the end stands for itself
                out += '%';
                break;
            }
            char c = body[++i];
            switch (c) {
            case 'q': case 'Q': out += pop_argument(TRN_VALUE); break;
            case 's': case 'S': out += pop_argument(TRN_TEXT); break;
            case 'n': case 'N': out += pop_argument(TRN_INT); break;
            case '%': out += '%'; break;
            default: out += std::string("(Unknown Flag %") + c + ")"; break;
            }
        }
    }
    trn->line1 = out;
    close_call(opened);
    trn_push(TRN_WORD, out);
    trn->in_template = false;
    return true;
}

// --- Operators -----------------------------------------------------------------------------------

std::string group_owner();

// The structure left of "->": the word itself, or, when it names a method or built-in of a
// class and no local (Mem:Ptr->errs), the value that call returns.
std::string member_owner(int i) {
    if (trn_word_exists(i) && trn_word_has_class(i) && trn_word_kind(i) != TRN_STRING &&
        trn_word_kind(i) != TRN_NUMBER && !trn_find_variable(trn_c_name(trn_word_text(i))))
        return "qcall(\"" + trn_word_class(i) + "\",\"" + trn_word_text(i) + "\",EOL)";
    return trn_format_word(i, TRN_VALUE);
}

void member_access() {
    int at = trn->word_index; // the ">"
    std::string n = word_at(at + 2);
    std::string x, m;
    bool owner_punct = trn_word_exists(at - 2) && trn_word_kind(at - 2) == TRN_PUNCT;
    if (owner_punct && word_at(at - 2) == "]") {
        // An element of an array («a[i]->name»): the member joins the chain, and the walk goes
        // on at the "]", so that qmath takes the subscript first and then the member.
        m = trn_pop(TRN_RAW);
        trn_push(TRN_WORD, "stoq(\"" + m + "\")");
        trn_push(TRN_WORD, "\"->\"");
        if (!trn->math_mark) trn->math_mark = static_cast<int>(trn->operands.size()) - 1;
        trn->word_index = at - 1;
        return;
    }
    if (owner_punct && word_at(at - 2) == ")") {
        m = trn_pop(TRN_RAW);
        trn->word_index = at - 2;
        x = group_owner();
    } else {
        x = member_owner(at - 2);
        m = trn_pop(TRN_RAW);
        trn->word_index -= 2;
    }
    if (trn->word_index == 0 && n == "=") {
        std::string l = "qputqptr(" + x + ", \"" + m + "\",";
        trn_pop(TRN_VALUE); // the "=" of the assignment
        l += trn_pop(TRN_VALUE) + ")";
        trn_push(TRN_WORD, l);
        return;
    }
    if (n == "[" || (trn->word_index > 1 && word_at(trn->word_index - 1) == ">")) {
        trn_push(TRN_WORD, "stoq(\"" + m + "\")");
        trn_push(TRN_WORD, "\"->\"");
        int count = static_cast<int>(trn->operands.size());
        if (!trn->math_mark) trn->math_mark = n == "[" ? count : count - 1;
        trn_push(TRN_WORD, x);
        return;
    }
    trn_push(TRN_WORD, "qgetqptr(" + x + ",\"" + m + "\")");
}

void assign_or_compare(const std::string& prev, int prev_kind) {
    int at = trn->word_index;
    if (prev_kind == TRN_PUNCT && !prev.empty() && std::string("<>!=").find(prev[0]) != std::string::npos) {
        push_operator("\"" + prev + "=\"");
        trn->word_index--;
        return;
    }
    if (at == 4 && word_at(2) == ">" && word_at(1) == "-") {
        if (trn->operands.size() > 1) trn_flush_math();
        trn_push(TRN_WORD, "\"=\"");
        return;
    }
    if (at == 1) {
        std::string t = trn_format_word(0, TRN_VALUE);
        trn_flush_math();
        std::string v = trn_pop(TRN_VALUE);
        static const std::string near_ref = "(quaxptr)&";
        std::string r = t.rfind(near_ref, 0) == 0 ? "qnearcpy((quaxnear)&" + t.substr(near_ref.size()) + "," + v + ")"
                                                  : "qcpy(" + t + "," + v + ")";
        trn->word_index--;
        trn_push(TRN_WORD, r);
        return;
    }
    std::string op = "=";
    if (!trn_word_has_class(0) && trn_word_kind(0) == TRN_FUNCTION) {
        if (trn_same_nocase(word_at(0), "for")) {
            trn_push(TRN_WORD, "=");
            return;
        }
        op = "==";
    }
    push_operator("\"" + op + "\"");
}

void unary(const std::string& op) {
    std::string v = trn_pop(TRN_VALUE);
    trn_push(TRN_WORD, "qmath_unary(\"" + op + "\"," + v + ")");
}

bool statement_form(int i);

void operator_word(std::string op) {
    int at = trn->word_index;
    bool has_prev = at > 0 && trn_word_exists(at - 1);
    int prev_kind = has_prev ? trn_word_kind(at - 1) : 0;
    // Only punctuation joins the operator: a string "+" or "(" before it is an operand.
    std::string prev = prev_kind == TRN_PUNCT ? trn_word_text(at - 1) : "";
    switch (op[0]) {
    case '=': assign_or_compare(prev, prev_kind); return;
    case '>':
        if (prev == "-") {
            member_access();
            return;
        }
        if (prev_kind == TRN_PUNCT && !prev.empty() && prev[0] == '<') {
            push_operator("\"!=\"");
            trn->word_index--;
            return;
        }
        break;
    case '+':
    case '-':
        if (prev == op) {
            trn->word_index--;
            unary(op + op);
            return;
        }
        // A sign: at the start of the line, after an operator or a separator, or after a
        // statement word (as in «y = -x» or «Return -x»); qmath takes no operator first.
        if (prev == "(" || at == 0 || (prev_kind == TRN_PUNCT && prev != ")" && prev != "]") ||
            (prev_kind == TRN_FUNCTION && statement_form(at - 1))) {
            unary(op);
            return;
        }
        break;
    case '&':
    case '?':
        if (prev == op) {
            op += op;
            trn->word_index--;
        }
        break;
    case ']': trn_push(TRN_WORD, "null"); break;
    default: break;
    }
    push_operator("\"" + op + "\"");
}

bool walk();

// The word has a template of the statement forms ("*").
bool statement_form(int i) {
    std::string cls = trn_word_class(i), name = trn_word_text(i);
    const std::string* t = trn_find_template(cls.empty() ? name : cls + ":" + name);
    return t && !t->empty() && (*t)[0] == '*';
}

// At ")": the group back to its "(" becomes the arguments of the call before it, or one
// parenthesised operand.
void group() {
    trn->word_index--;
    int saved = trn->math_mark;
    trn->math_mark = 0;
    trn_push(TRN_WORD, TRN_PAREN);
    bool closed = walk();
    trn_flush_math();
    int w = trn->word_index - 1;
    if (closed && w >= 0 && trn->math_mark == 0) {
        int k = trn_word_kind(w);
        // A statement word takes the whole rest of its line: before a pending chain, as in
        // «Return (a + b) * c», the group is an operand of that chain, not its argument list.
        bool statement_word = saved && k == TRN_FUNCTION && statement_form(w);
        if ((k == TRN_WORD || k == TRN_FUNCTION || k == TRN_METHOD) && !statement_word) {
            trn_push(TRN_WORD, TRN_CALL);
            trn->waiting_marks.push_back({w, saved});
            return;
        }
    }
    std::string result = trn_pop(TRN_VALUE);
    trn->line1 = result;
    bool had = top() != nullptr;
    std::string next = pop_any(TRN_VALUE);
    if (!trn_same_nocase(next, TRN_PAREN)) {
        trn_write_line("Bad Parse: Check parentheses");
        if (had) trn_push(TRN_WORD, next);
    }
    trn_push(TRN_WORD, "(" + result + ")");
    trn->math_mark = saved;
}

void push_operand(int kind, const std::string& text, bool is_double) {
    int above = static_cast<int>(trn->operands.size()) - trn->math_mark;
    if (trn->math_mark && above >= 2 && above % 2 == 0) trn_flush_math();
    trn->operands.push_back({kind == TRN_STRING ? text : trn_c_name(text), kind, is_double});
}

// One word of the walk, at the word index; true when it is a "(" (the walk stops there).
bool treat_word(int at) {
    int kind = trn_word_kind(at);
    std::string text = trn_word_text(at);
    std::string cls = trn_word_class(at);
    bool has_class = trn_word_has_class(at);
    if (kind == TRN_WORD && !has_class && (text == "and" || text == "or")) {
        kind = TRN_PUNCT;
        text = text == "and" ? "&&" : "??";
    }
    if (kind == TRN_PUNCT && !text.empty()) {
        char c = text[0];
        if (c == '(') return true;
        if (c == ')') group();
        else if (c != ',' && c != '.' && c != ';') operator_word(text);
    } else if (kind == TRN_FUNCTION && expand_template(cls, text)) {
        // done
    } else if (kind == TRN_WORD || kind == TRN_METHOD || kind == TRN_FUNCTION) {
        if (trn_find_variable(trn_c_name(text)) || (word_at(at - 2) == "-" && word_at(at - 1) == ">"))
            push_operand(TRN_WORD, text, false);
        else
            method_call(text, cls);
    } else {
        push_operand(kind, text, trn_word_is_double(at));
    }
    // A call's saved math mark comes back once the call word itself is done.
    while (!trn->waiting_marks.empty() && trn->waiting_marks.back().first >= at) {
        trn->math_mark = trn->waiting_marks.back().second;
        trn->waiting_marks.pop_back();
    }
    return false;
}

// The right-to-left walk from the word index; true when it stopped at a "(" (the index on it).
bool walk() {
    trn->word_index++;
    while (trn->word_index > 0) {
        int at = --trn->word_index;
        if (treat_word(at)) return true;
    }
    return false;
}

// The structure left of "->" when it ends in ")": a call with its arguments, as in
// «Pair(1, 2)->b», or a parenthesised operand. Translated on its own, from the ")" at the
// word index back to its first word, where the word index is left; its C text is the result.
std::string group_owner() {
    int saved = trn->math_mark;
    trn->math_mark = 0;
    group();
    if (!trn->operands.empty() && trn->operands.back().text == TRN_CALL) {
        int w = trn->word_index - 1;
        trn->word_index = w;
        treat_word(w);
    }
    trn->math_mark = 0;
    std::string x = trn_pop(TRN_VALUE);
    trn->math_mark = saved;
    return x;
}

} // namespace

void trn_expression() {
    walk();
    trn_flush_math();
}

namespace {

// qmath takes at most this many values; a longer chain is cut into calls of its own.
constexpr size_t MATH_VALUES = 10;

// The pass of the interpreter's reducer that takes a quoted binary operator, 0 binding the
// tightest; -1 for one a chain is not cut at ("->", "[", "]", "=" and the operators left alone).
int operator_pass(const std::string& op) {
    static const struct {
        const char* op;
        int pass;
    } passes[] = {{"*", 0},  {"/", 0},  {"%", 0},  {"+", 1},  {"-", 1},  {"<", 2},  {">", 2},
                  {"<=", 2}, {">=", 2}, {"==", 2}, {"!=", 2}, {"&", 3},  {"~", 3},  {"?", 3},
                  {"&&", 4}, {"??", 4}};
    if (op.size() < 3 || op.front() != '"' || op.back() != '"') return -1;
    std::string bare = op.substr(1, op.size() - 2);
    for (const auto& p : passes)
        if (bare == p.op) return p.pass;
    return -1;
}

std::string math_call(const std::vector<std::string>& parts, size_t from, size_t to) {
    std::string l = "qmath(";
    for (size_t i = from; i < to; i++) l += parts[i] + ", ";
    return l + "EOL)";
}

// Values at even places, operators between them. While there are more values than qmath
// takes, the leftmost run of the tightest operators present (at most that many values) becomes
// one value: it is reduced before its neighbours anyway, as every pass goes left to right. A
// chain with an operator of no pass is left whole.
size_t math_values(const std::vector<std::string>& parts) { return (parts.size() + 1) / 2; }

// The end (one past) of the element or member access that begins at the value at, as in
// «a [ i + 1 ] null -> "name"»; at itself when none begins there or its brackets do not close.
size_t postfix_end(const std::vector<std::string>& parts, size_t at) {
    size_t to = at + 1;
    while (to < parts.size()) {
        if (parts[to] == "\"->\"") {
            to += 2;
        } else if (parts[to] == "\"[\"") {
            int depth = 0;
            size_t i = to;
            for (; i < parts.size(); i += 2) {
                if (parts[i] == "\"[\"") depth++;
                if (parts[i] == "\"]\"" && --depth == 0) break;
            }
            if (i >= parts.size()) return at + 1;
            to = i + 2;
        } else {
            break;
        }
    }
    return to > parts.size() ? at + 1 : to;
}

void math_fold(std::vector<std::string>& parts) {
    if (parts.size() % 2 == 0) return;
    // Element and member accesses are reduced before every other operator: each may become one
    // value, unless the chain assigns (which needs the element itself, not its value).
    bool assigns = false;
    for (size_t i = 1; i < parts.size(); i += 2) assigns = assigns || parts[i] == "\"=\"";
    for (size_t v = 0; !assigns && v < parts.size() && math_values(parts) > MATH_VALUES; v += 2) {
        size_t to = postfix_end(parts, v);
        if (to <= v + 1) continue;
        std::string folded = math_call(parts, v, to);
        parts.erase(parts.begin() + static_cast<long>(v) + 1, parts.begin() + static_cast<long>(to));
        parts[v] = folded;
    }
    for (size_t i = 1; i < parts.size(); i += 2)
        if (operator_pass(parts[i]) < 0) return;
    while (math_values(parts) > MATH_VALUES) {
        size_t best = 1;
        for (size_t i = 3; i < parts.size(); i += 2)
            if (operator_pass(parts[i]) < operator_pass(parts[best])) best = i;
        int pass = operator_pass(parts[best]);
        size_t from = best - 1, to = best + 2; // the values from..to-1
        while ((to - from + 1) / 2 < MATH_VALUES && to < parts.size() && operator_pass(parts[to]) == pass)
            to += 2;
        std::string folded = math_call(parts, from, to);
        parts.erase(parts.begin() + static_cast<long>(from) + 1, parts.begin() + static_cast<long>(to));
        parts[from] = folded;
    }
}

} // namespace

void trn_flush_math() {
    if (!trn->math_mark) return;
    int b = trn->math_mark - 1;
    trn->math_mark = b;
    if (static_cast<int>(trn->operands.size()) <= b) return;
    std::string saved = trn->line1;
    std::vector<std::string> parts;
    while (b < static_cast<int>(trn->operands.size()) && !top_is_marker()) {
        parts.push_back(pop_item(TRN_VALUE, false));
        trn->in_math_args = true;
    }
    trn->in_math_args = false;
    math_fold(parts);
    trn_push(TRN_WORD, math_call(parts, 0, parts.size()));
    trn->math_mark = 0;
    trn->line1 = saved;
}

std::string trn_pop(trn_form form) { return pop_item(form, true); }

std::string trn_format_item(trn_form form, const operand_item* item) {
    if (!item || item->text.empty()) return form == TRN_INT ? "0" : "null";
    int kind = item->kind;
    if (kind != TRN_STRING && kind != TRN_NUMBER) kind = TRN_WORD;
    std::string t = item->text;
    if (kind == TRN_STRING) t = trn_quote_string(t);
    if (form != TRN_RAW && kind == TRN_WORD && trn_find_variable(t) == 2) t = "(quaxptr)&" + t;
    // A number that is no integer is made a double value, so 1.5 stays 1.5.
    const char* number = item->number_double ? "ftoq(" : "itoq(";
    std::string out;
    switch (form) {
    case TRN_VALUE:
    case TRN_RAW:
        if (kind == TRN_STRING) out = trn->in_math_args && t[0] == '"' ? t + ",0" : "stoq(" + t + ")";
        else if (kind == TRN_NUMBER) out = number + t + ")";
        else out = t;
        break;
    case TRN_TEXT:
        if (kind == TRN_STRING) out = t;
        else if (kind == TRN_NUMBER) out = std::string("qtos(") + number + t + "))";
        else out = "qtos(" + t + ")";
        break;
    case TRN_INT:
        if (kind == TRN_STRING) out = "qtoi(stoq(" + t + "))";
        else if (kind == TRN_NUMBER) out = t;
        else out = "qtoi(" + t + ")";
        break;
    }
    if (out == "qtoi(1)") return "ok";
    if (trn_same_nocase(out, "stoq(\"esc_key\")")) return "qescptr";
    if (trn_same_nocase(out, "stoq(\"key\")")) return "qkeyptr";
    return out;
}

std::string trn_format_word(int word_index, trn_form form) {
    if (!trn_word_exists(word_index)) return "";
    std::string text = trn_word_text(word_index);
    if (text.empty()) return "";
    int kind = trn_word_kind(word_index);
    if (kind != TRN_STRING && kind != TRN_NUMBER) text = trn_c_name(text);
    operand_item item{text, kind, trn_word_is_double(word_index)};
    trn->line2 = trn_format_item(form, &item);
    return trn->line2;
}

// After a Return the release would be dead code (the text goes with the frame all the same), and
// some compilers then take the method's end for reachable.
void trn_end_text_block(bool after_return) {
    if (!after_return) trn_write_line("    qtextfree(&qtmptxt);");
    trn_write_line("    }");
    trn->text_block_open = false;
    quax* cur = trn_current();
    int ci = trn_line_indent(cur);
    quax* last = cur;
    for (quax* n = trn_next_line(cur); n && trn_line_indent(n) > ci; n = trn_next_line(n)) last = n;
    trn_set_current(last);
}
