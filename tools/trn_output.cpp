// The translator's run: the options, the output files, the passes over the data file's method
// index, and the layout of the program, its methods and their statements (see translate.h).
//
// The C file is C++ as our compilers read it: every method function is declared before the
// registration function that takes its address.
#include <cctype>
#include <cstring>
#include "core/error.h"
#include "core/fileio.h"
#include "core/index.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "lang/builtin.h"
#include "lang/cmdline.h"
#include "lang/filecmd.h"
#include "lang/parse.h"
#include "lang/source.h"
#include "lang/text.h"
#include "tools/translate.h"
#include "window/window.h"

namespace {

// Drives a whole run from trn_translate. The same scan over classes and their methods runs three
// times, writing the declarations, then the registration lines, then the bodies. The passes share
// the state behind trn and the current line, which pass() sets and the word functions read by
// number, so a helper that looks ahead puts that line back. The registration pass also gathers the
// feature bits, which feature_macros() needs before the bodies are written. Each body goes line by
// line through trn_statement(), which takes its C text from the operands that the expression
// translator leaves.
constexpr int16_t PRIORITY = 100;

// A negative count gives an empty string; cast straight to size_t it would ask for a huge length.
std::string blanks(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); }

// Source text inside a C comment: a "*/" in it would end the comment early, and a "/*" is one
// the compiler warns of; a blank goes between the two characters of each.
std::string comment_text(std::string s) {
    for (size_t at = 0; at + 1 < s.size(); at++) {
        bool ends = s[at] == '*' && s[at + 1] == '/', opens = s[at] == '/' && s[at + 1] == '*';
        if (ends || opens) s.insert(at + 1, 1, ' ');
    }
    return s;
}

// The slashes around the name make this a whole-name match: "win" is not found by way of "winpos".
// An empty name looks for "//", which none of the lists used here contain.
bool slash_list_has(const char* list, const std::string& cls) {
    return std::strstr(list, ("/" + cls + "/").c_str()) != nullptr;
}

// A missing value, a null value and one without text all come out as "", so callers compare
// without a test of their own.
std::string value_text(quax* v) {
    const char* t = v && !q_is_null(v) ? qtos(v) : nullptr;
    return t ? t : "";
}

// A record is refused before its text is asked for, so a class with a real definition is not taken
// for a marker word.
bool is_word(quax* v, const char* text) {
    return v && !(v->kind & QK_RECORD) && trn_same_nocase(value_text(v), text);
}

// The first word of a line is "|" followed by "type" and something other than "method".
bool method_wanted() {
    // Only the leading lines that begin with "|" are read. The first other line, or the end of the
    // text, settles the method as wanted. A type line that says "method" does not end the search,
    // so a later type line can still refuse it.
    for (quax* l = trn_next_line(trn_current()); l; l = trn_next_line(l)) {
        if (trn_line_word(l, 0) != "|") return true;
        if (trn_same_nocase(trn_line_word(l, 1), "type") && trn_line_words(l) > 2 &&
            !trn_same_nocase(trn_line_word(l, 2), "method"))
            return false;
    }
    return true;
}

// The class of the method whose header is the current line: its class part, or, for a header
// without one (a method of the default class), the class whose entries the scan is at.
std::string scan_class;
// Reads word 0 of the current line, so it holds for a method only while that method's header is
// current.
std::string header_class() { return trn_word_has_class(0) ? trn_word_class(0) : scan_class; }

// Class "menu" and method "draw" give "menu_draw". register_method() puts the same name together
// by itself, so a change of the pattern has to be made in both places.
std::string method_c_name() { return header_class() + "_" + trn_word_text(0); }

// The head of the method's C function; the parameters join the variable list.
std::string method_head() {
    // For class menu, method draw and parameters x and y this gives "quaxptr far pascal
    // menu_draw(quaxptr x, quaxptr y)"; without parameters the brackets hold "void". It relies on
    // trn_count_words() having been run on the header.
    std::string l = "quaxptr far pascal " + method_c_name() + "(";
    bool any = false;
    for (int i = 1; i < trn->word_count; i++) {
        if (trn_word_kind(i) == TRN_PUNCT) continue;
        if (any) l += ", ";
        l += "quaxptr " + trn_c_name(trn_word_text(i));
        // Kind 1 marks a parameter. Each one goes to the front of the list, so prologue() later
        // names the last parameter first.
        trn_add_variable(i, 1);
        any = true;
    }
    // The whole line is lowered, as register_method() lowers its own, so that the declaration, the
    // definition and the registered address agree in spelling.
    return trn_lower(l + (any ? "" : "void") + ")");
}

// "_qccdef" is the marker module_refs() files for a class that already has a define_ line; such a
// class gets no define_class line.
void register_class(quax* definition, const std::string& name) {
    if (is_word(definition, "_qccdef")) return;
    std::string text;
    quax* first = definition && (definition->kind & QK_RECORD) ? line_value(definition) : nullptr;
    // The class part tested next comes from the word entries, so the line has to be parsed first.
    if (first) word_parse_line(true, first);
    if (first && !trn_line_class(first, 0).empty()) {
        text = trn_line_text(first);
        for (quax* l = text_get_next(first); l; l = text_get_next(l)) {
            // The comment is cut off before each append; a single cut at the end would lose every
            // line after the first "|". Lines "menu:a | x" and "b | y" join to "menu:a b ", with
            // nothing put between them.
            text = text.substr(0, text.find('|'));
            text += trn_line_text(l);
        }
        text = text.substr(0, text.find('|'));
    } else {
        // A class without a definition record, or whose first line has no class part, is
        // registered by name alone.
        text = "class:" + name;
    }
    trn_write_line("  define_class(" + trn_quote_string(trn_lower(text)) + ");");
}

// The classes in this list get no define_ line when a method uses them, though their feature bits
// are still looked at.
bool core_class(const std::string& cls) { return slash_list_has("/win/rule/winpos/wininp/", cls); }

// The define_<module> lines of the translated modules the method's classes belong to, and the
// feature bits.
void module_refs() {
    quax* header = trn_current();
    quax header_ref{};
    // The walk replaces the current line, so the header is kept in a value of its own and made
    // current again at the end.
    quaxcpy(&header_ref, header);
    for (quax* l = trn_next_line(header); l; l = trn_next_line(trn_current())) {
        trn_set_current(l);
        trn_count_words();
        for (int i = 0; i < trn->word_count; i++) {
            std::string v = trn_word_text(i);
            // The kind of the word is not looked at, so a quoted "*" sets the bit as well; that
            // only leaves one macro out of the C file.
            if (v == "/" || v == "*") trn->features |= TRN_FLOAT;
            std::string c = trn_word_class(i);
            if (c.empty() || c == "win" || c == "rule") continue;
            if (!core_class(c)) {
                index_entry e;
                idx_clear_entry(&e);
                quax att = class_inline_name(c);
                quax* word = val_from_text(c.c_str());
                // A class already in the index needs no define_ line. The marker inserted below is
                // what this search finds at the next use of the same class, so each module is
                // named once however many methods use it.
                bool known = idx_search(IDX_METHOD, PRIORITY, &e, val_word(std_class), &att, nullptr, word,
                                        nullptr, IDX_EXACT, 3) != nullptr;
                // A class that is neither in the index nor declared is passed over without a
                // message.
                if (!known && class_find_declared(word)) {
                    trn_write_line("  define_" + c + "();");
                    idx_clear_entry(&e);
                    idx_insert(IDX_METHOD, PRIORITY, &e, val_word(std_class), &att, nullptr, word,
                               val_from_text("_qccdef"));
                }
            }
            if (slash_list_has("/print/report/", c)) trn->features |= TRN_PRINT;
            if (slash_list_has("/menu/mline/", c)) trn->features |= TRN_MENU;
            // These classes set the menu bit too, so a program with a button leaves out both
            // QNOBUTTON and QNOMENU.
            if (slash_list_has("/button/prompt/string/radio/chbox/group/", c)) trn->features |= TRN_BUTTON | TRN_MENU;
            if (slash_list_has("/line/text/input/", c)) trn->features |= TRN_EDIT;
            if (std::strstr("/line/text/", c.c_str())) trn->features |= TRN_TEXTS;
        }
    }
    trn_set_current(&header_ref);
}

// The count follows the rule of method_head(), every word after the first that is not punctuation,
// so it equals the number of parameters in the C function. Two parameters give:
// define_function("menu", "draw", menu_draw, 2);
void register_method() {
    int count = 0;
    for (int i = 1; i < trn->word_count; i++)
        if (trn_word_kind(i) != TRN_PUNCT) count++;
    std::string c = header_class(), m = trn_word_text(0);
    trn_write_line(trn_lower("  define_function(\"" + c + "\", \"" + m + "\", " + c + "_" + m + ", " +
                             std::to_string(count) + ");"));
    // Called last because it walks away from the header, whose words the line above is made of.
    module_refs();
}

void prologue() {
    std::string first = trn_word_text(0);
    // Declarations and comment lines put the frame off: the method's opening locals are all in the
    // list by the time the first real statement asks for it.
    if (first == "new" || first == "|") return;
    // A method that begins with its Return needs no frame, unless it declared locals, which
    // live in one, or the Return has a block under it, whose text is a local of the frame.
    bool locals = false;
    // Kind 2 marks a local. Parameters alone do not call for a frame here.
    for (const local_variable& v : trn->variables) locals = locals || v.kind == 2;
    quax* line = trn_current();
    quax* next = line ? trn_next_text_line(line) : nullptr;
    bool block = next && text_line_indent(0, next) > trn_line_indent(line);
    trn_set_current(line);
    if (first == "return" && !locals && !block) {
        // Both flags are set: prologue_written keeps method_body() from asking again, and
        // frameless makes the closing return a plain "return null;" without qbye.
        trn->prologue_written = trn->frameless = true;
        return;
    }
    trn_write_line("    if (quax_return_tf) return qbye(null);  /* If error, return null */");
    std::string l = "    qfnc(\"" + trn->method_class + "\",\"" + trn->method_name + "\"";
    // Each parameter goes in as its source name and the address of its C variable, which differ
    // when the name is a C word. Parameters x and int give: "int", &q_int, "x", &x, and then the
    // closing NULL.
    for (const local_variable& v : trn->variables)
        if (v.kind == 1) l += ", \"" + v.name + "\", &" + v.c_name;
    trn_write_line(l + ", NULL);");
    for (const local_variable& v : trn->variables) {
        if (v.kind != 2) continue;
        if (!v.class_part.empty())
            trn_write_line("    qnewc(&" + v.c_name + ", \"" + v.name + "\", \"" + v.class_part + "\");");
        else
            trn_write_line("    qnew(&" + v.c_name + ", \"" + v.name + "\");");
    }
    trn->prologue_written = true;
}

bool has_text(quax* line) { return !trn_line_text(line).empty(); }

// indents holds the columns of the open braces, the outermost first. With 3, 5 and 7 open, closing
// to 3 writes "}" at 7 and at 5. The last entry is not popped here: it is the function's own
// brace, which method_body() closes.
void close_blocks_to(int n) {
    while (trn->indents.size() > 1 && n < trn->indents.back()) {
        trn_write_line(blanks(trn->indents.back()) + "}");
        trn->indents.pop_back();
    }
}

// Expects the header to be the current line with its words counted, as pass() leaves it. A Break
// ends the loop over the lines, but the open blocks and the function are still closed.
void method_body() {
    trn->prologue_written = trn->frameless = false;
    quax* header = trn_current();
    if (!trn->quiet) trn_write_line("/*" + comment_text(trn_line_text(header)) + " */");
    trn->method_class = header_class();
    trn->method_name = trn_word_text(0);
    trn_write_line(method_head());
    // b is the column of the last line that had text. It starts at 0 and n is the indent plus 2,
    // so the first such line opens the brace of the function itself.
    int b = 0;
    trn->indents.clear();
    std::string last_first_word;
    // The walk goes on from the current line and not from l, so lines that a statement has taken
    // in by moving the current line are not translated again.
    for (quax* l = trn_next_line(header); l && !trn_break_pending(); l = trn_next_line(trn_current())) {
        trn_set_current(l);
        // An empty line says nothing about nesting, so it neither opens nor closes a block.
        if (has_text(l)) {
            int n = text_line_indent(0, l) + 2;
            // Source indents 1, 3, 1 give n as 3, 5, 3: "{" at column 3, "{" at 5, then "}" at 5
            // before the third line is written.
            if (n > b) {
                trn_write_line(blanks(n) + "{");
                trn->indents.push_back(n);
                // The check is the first statement inside the loop's block, where its break leaves
                // that loop.
                if (trn->loop_check_pending) trn_write_line(blanks(n) + "if (qfarheapcheck(0)) break;");
            } else if (n < b) {
                close_blocks_to(n);
            }
            // A loop with no block of its own gives no later block its check.
            trn->loop_check_pending = false;
            b = n;
            last_first_word = trn_word_text(0);
        }
        // Asked after the brace is written and before the statement, so the frame's lines stand
        // inside the function and ahead of the code that uses them.
        if (!trn->prologue_written) prologue();
        trn_statement();
    }
    // Taken before the blocks are closed, because closing them empties the list down to one. More
    // than one open block means the last line was nested.
    bool closed = trn->indents.size() > 1;
    close_blocks_to(-1);
    // A Return on the outer level has already left the function. After one inside a nested block
    // control can still reach the end, so a closing return is written. A comment line after the
    // Return replaces last_first_word and also brings the closing return.
    if (!(last_first_word == "return" && !closed)) {
        // A method that never made its frame (only declarations and comments) leaves none.
        if (trn->frameless || !trn->prologue_written) trn_write_line("    return null;");
        else trn_write_line("    return qbye(null);");
    }
    trn_write_line("    }");
    trn_write_line("");
    // Switches and variables belong to one method; left in place, they would be found while the
    // next one is translated.
    trn_free_switches();
    trn_free_variables();
    trn->indents.clear();
}

// One pass over the classes of the data file and their methods: 'p' the declarations of the
// method functions, 't' the registration lines, 'w' the method bodies.
void pass(char mode) {
    // The entry serves as the walk's position: the IDX_EXACT search sets it and IDX_NEXT goes on
    // from it. The methods have an entry of their own, so the inner walk does not disturb the
    // outer one.
    index_entry ce;
    idx_clear_entry(&ce);
    quax* class_word = val_word(std_class);
    for (quax* p = idx_search(IDX_METHOD, PRIORITY, &ce, class_word, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 1);
         p; p = idx_search(IDX_METHOD, PRIORITY, &ce, class_word, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 1)) {
        // Break stays pending, so the passes still to come stop at their first entry as well.
        if (trn_break_pending()) return;
        // The index compares a short name by its first characters: "classic" would match too.
        if (!trn_same_nocase(value_text(idx_get_obj(&ce)), "class")) continue;
        quax cls{};
        quaxcpy(&cls, idx_get_val(&ce));
        std::string name = trn_lower(value_text(&cls));
        scan_class = name;
        if (mode == 't') {
            quax def{};
            quaxcpy(&def, idx_get_ptr(&ce));
            register_class(&def, name);
        }
        index_entry me;
        idx_clear_entry(&me);
        for (quax* q = idx_search(IDX_METHOD, PRIORITY, &me, &cls, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 1);
             q; q = idx_search(IDX_METHOD, PRIORITY, &me, &cls, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 1)) {
            if (trn_break_pending()) return;
            // The first entry filed under another name ends this class's methods.
            if (!trn_same_nocase(value_text(idx_get_obj(&me)), name)) break;
            quax text{};
            quaxcpy(&text, idx_get_ptr(&me));
            if (!(text.kind & QK_RECORD)) continue; // a marker
            quax* header = line_value(&text);
            if (!header) continue;
            trn_set_current(header);
            trn_count_words();
            // The header needs a class and at least one line below it. All three passes go through
            // this same test; if they differed, a function could be declared and registered but
            // have no body.
            bool wanted = !header_class().empty() && text_get_next(trn_current()) && method_wanted();
            if (wanted) {
                if (mode == 'p') {
                    trn->methods_seen++;
                    trn_write_line(method_head() + ";");
                    // method_head() has filled the variable list, but this pass writes no body to
                    // use it up.
                    trn_free_variables();
                } else if (mode == 't') {
                    register_method();
                } else {
                    method_body();
                }
            }
            qfarheapcheck(40);
        }
    }
}

// Ends on the head of a function without its brace: define_<program> for a module, qmethodload for
// a program. trn_translate() writes the brace and fills the function.
void write_header() {
    trn_write_line("/* " + comment_text(trn->output_name));
    trn_write_line("Compiled from QUAX");
    trn_write_line("");
    trn_write_line("*/");
    trn_write_line("");
    trn_write_line("#include \"quax.h\"");
    trn_write_line("");
    trn_write_line("");
    // The count before and after the pass shows whether it wrote anything, so the blank line
    // follows only real declarations.
    int declared = trn->methods_seen;
    pass('p');
    if (trn->methods_seen != declared) trn_write_line("");
    if (trn->module_mode) {
        trn_write_line("void define_" + trn->program_name + "(void)");
        return;
    }
    static const char* const main_lines[] = {
        "int near _fastcall quaxmain(int argc, char **argv, string argstr)",
        "  {",
        "  quaxinit(argc,argv,argstr);",
        nullptr, // the call of the program's start
        "  return quaxbye();",
        "  }",
        "",
        "",
        "#if defined( _Windows )",
        "  int PASCAL WinMain(HANDLE hInstance, HANDLE hPrevInstance,",
        "       LPSTR lpszCmdLine, int nCmdShow)",
        "    {",
        "    qwin_hInstance = hInstance;",
        "    return quaxmain(0,NULL,lpszCmdLine);",
        "    }",
        "#else",
        "  int far cdecl main(int argc, char **argv)",
        "    {",
        "    return quaxmain(argc,argv,null);",
        "    }",
        "#endif",
        "",
        "",
        "void _fastcall far qmethodload(void)",
    };
    // The table holds fixed text only. Its null slot is where the line with the program's name
    // goes, for instance: qcall("demo", "start",EOL);
    for (const char* l : main_lines)
        trn_write_line(l ? l : "  qcall(\"" + trn->program_name + "\", \"start\",EOL);");
}

void feature_macros() {
    static const struct {
        uint16_t bit;
        const char* line;
    } macros[] = {
        {TRN_FLOAT, "#define QNOFLOAT   TRUE"}, {TRN_PRINT, "#define QNOPRINT   TRUE"},
        {TRN_MENU, "#define QNOMENU    TRUE"},  {TRN_BUTTON, "#define QNOBUTTON  TRUE"},
        {TRN_EDIT, "#define QNOEDIT    TRUE"},  {TRN_TEXTS, "#define QNOTEXT    TRUE"},
    };
    // A macro is written for each bit still clear, so with only TRN_MENU set the five other lines
    // appear. They have to stand before the include of qstubs.h to have an effect on it.
    for (const auto& m : macros)
        if (!(trn->features & m.bit)) trn_write_line(m.line);
    trn_write_line("#include \"qstubs.h\"");
    trn_write_line("");
    trn_write_line("");
}

void write_def_file() {
    char def[FIO_NAME_SIZE];
    util_build_path(trn->output_name.c_str(), nullptr, def, ".def", nullptr);
    // An existing .def file is left as it is, so changes made to it by hand last from run to run.
    if (!def[0] || class_file_exists(def)) return;
    buffered_file* f = fio_open("w", def);
    if (!f) {
        err_raise(106, "Can't write", def);
        return;
    }
    // trn_write_line() writes to whatever output points at. The C file is closed by now, and the
    // pointer is cleared again below so that no later line goes to a closed file.
    trn->output = f;
    trn_write_line("NAME           " + trn->program_name);
    trn_write_line("DESCRIPTION    'QUAX Program'");
    trn_write_line("EXETYPE        WINDOWS");
    trn_write_line("CODE           PRELOAD MOVEABLE");
    trn_write_line("DATA           PRELOAD MOVEABLE MULTIPLE");
    trn_write_line("HEAPSIZE       1024");
    trn_write_line("STACKSIZE      32000");
    trn_write_line("EXPORTS\t   QuaxWndProc");
    fio_close(f);
    trn->output = nullptr;
}

// Setting bit 0x20 turns "C" (0x43) into "c" (0x63), so the letter to look for must be given in
// lower case. The options need no separators: "QC" sets both.
bool has_letter(const char* text, char letter) {
    for (const char* p = text ? text : ""; *p; p++)
        if ((*p | 0x20) == letter) return true;
    return false;
}

} // namespace

// Counts the words up to the comment mark and then drops closing punctuation: x , y . | note stops
// at 4 words and ends as 3, the comma between x and y staying. A quoted "|" does not end the
// count. A line that begins with "|" counts 0, which trn_statement() takes as a comment line.
void trn_count_words() {
    quax* l = trn_current();
    int n = trn_line_words(l), count = 0;
    while (count < n && !(trn_word_kind(count) == TRN_PUNCT && trn_line_word(l, count) == "|")) count++;
    while (count > 0) {
        std::string w = trn_line_word(l, count - 1);
        if (trn_word_kind(count - 1) != TRN_PUNCT || (w != "|" && w != "." && w != "," && w != ";")) break;
        count--;
    }
    trn->word_count = count;
}

// The statement words after which C wants no ";".
static bool opens_c_statement(const std::string& s) {
    size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    std::string t = trn_lower(s.substr(i));
    if (t.rfind("||", 0) == 0 || t.rfind("/*", 0) == 0) return true;
    for (const char* k : {"if", "else", "while", "for"}) {
        size_t n = std::strlen(k);
        // The keyword has to end there: "format(x)" begins with "for" but is an ordinary call and
        // keeps its ";".
        if (t.rfind(k, 0) == 0 && (t.size() == n || !(std::isalnum(static_cast<unsigned char>(t[n])) || t[n] == '_')))
            return true;
    }
    return false;
}

// Translates the current line and writes it. What earlier statements left on the operand stack and
// in the marks is cleared first, so that nothing is carried over into this one.
void trn_statement() {
    trn->operands.clear();
    trn->waiting_marks.clear();
    trn->math_mark = 0;
    trn->in_template = false;
    trn_count_words();
    quax* line = trn_current();
    std::string text = trn_line_text(line);
    if (text.empty()) {
        trn_write_line("");
        return;
    }
    if (!trn->quiet) {
        if (trn->word_count > 0) trn_write_line("");
        trn_write_line("/*" + comment_text(text) + " */");
    }
    // A comment line shows only as its C comment.
    if (trn->word_count == 0) return;
    int indent = text_line_indent(0, line);
    std::string result;
    trn->word_index = trn->word_count - 1;
    // Words are taken from the last to the first. Each turn's result replaces the one before, so
    // the text written is that of the leftmost expression.
    while (trn->word_index >= 0) {
        trn_expression();
        result = trn_pop(TRN_VALUE);
        trn->word_index--;
    }
    size_t lead = result.find_first_not_of(' ');
    // The leading blanks go because the source line's indent sets the column. A result of blanks
    // only ends up as a lone ";".
    result = lead == std::string::npos ? "" : result.substr(lead);
    if (!opens_c_statement(result)) result += ";";
    trn_write_line(blanks(indent + 2) + result);
    // Kept in a variable because the empty-block test below still has to know whether this
    // statement had a text block.
    bool block = trn->text_block_open;
    if (block) trn_end_text_block(result.rfind("return ", 0) == 0);
    // A statement word with an empty block gets an empty C block: the next statement is not its
    // body. A Case followed by a Case shares the block that follows them.
    std::string first = trn_word_text(0);
    if (!block && (first == "if" || first == "else" || first == "while" || first == "for" || first == "case")) {
        quax* next = trn_next_text_line(line);
        bool deeper = next && text_line_indent(0, next) > indent;
        bool shared = first == "case" && next && trn_line_word(next, 0) == "case";
        trn_set_current(line);
        // An If with no deeper line after it gets "{}", or C would take the next statement as its
        // body. A result that ended in ";" needs none.
        if (!deeper && !shared && opens_c_statement(result)) trn_write_line(blanks(indent + 4) + "{}");
    }
    // Locals declared after the prologue are made where they are declared.
    for (auto it = trn->late_locals.rbegin(); it != trn->late_locals.rend(); ++it) {
        if (!it->class_part.empty())
            trn_write_line(blanks(indent + 2) + "qnewc(&" + it->c_name + ", \"" + it->name + "\", \"" +
                           it->class_part + "\");");
        else
            trn_write_line(blanks(indent + 2) + "qnew(&" + it->c_name + ", \"" + it->name + "\");");
    }
    trn->late_locals.clear();
    trn->operands.clear();
}

// Without a name the project file's own name is taken. Option "c" makes a module and "q" leaves
// out the source comments. A pending error makes the call do nothing.
void trn_translate(const char* name, const char* options) {
    if (quax_return_tf) return;
    std::string given = name ? name : "";
    if (given.empty()) {
        if (rec_job_file() < 2 && rec_file_counter() > 1) rec_set_job_file(2);
        extent* e = rec_job_file() >= 2 ? rec_get_current_file() : nullptr;
        if (!e) {
            err_raise(107, "Project file not open");
            return;
        }
        given = e->name;
    }
    char out[FIO_NAME_SIZE];
    util_build_path(given.c_str(), nullptr, out, ".c", nullptr);
    if (!out[0]) {
        err_raise(106, "Can't write", given.c_str());
        return;
    }
    translator_state state{};
    // trn points at a local of this function, so there is no return between here and the last
    // line, where it is cleared; leaving earlier would keep a pointer to a dead object.
    trn = &state;
    state.output_name = out;
    // The name without directory and extension: a dot in a directory name is no extension.
    state.program_name = trn_lower(class_base_name(given));

    win_load_current();
    window_record* before = cur_window;
    win_create(4, 5, 16, 70, 0, nullptr, ("Creating \"" + state.output_name + "\"").c_str(), nullptr, "o",
               nullptr);
    // Null when no new window came up, so the end of the run deletes a window only if it was made
    // here and is current again.
    window_record* own = cur_window != before ? cur_window : nullptr;
    if (own) win_builtin_magic(nullptr);

    // The templates come first: a run that cannot translate moves no file aside.
    trn_load_templates();
    if (!quax_return_tf && util_backup_file(out)) {
        state.module_mode = has_letter(options, 'c');
        state.quiet = has_letter(options, 'q');
        state.output = fio_open("w", out);
        if (!state.output) {
            err_raise(106, "Can't write", out);
        } else {
            fio_resize(state.output, 0);
            write_header();
            trn_write_line("  {");
            if (state.module_mode) {
                trn_write_line("  if (qdefined(\"module:" + state.program_name + "\"))");
                trn_write_line("     return;");
            } else {
                trn_write_line("  define_hotkey();");
                trn_write_line("  define_editkey();");
            }
            // This pass also sets the feature bits, so feature_macros() cannot be moved ahead of
            // it.
            pass('t');
            if (!state.module_mode) trn_write_line("  qinterpreterload( );");
            trn_write_line("  }");
            trn_write_line("");
            trn_write_line("");
            if (!state.module_mode) feature_macros();
            pass('w');
            fio_close(state.output);
            state.output = nullptr;
        }
        if (!quax_return_tf) write_def_file();
    }
    win_load_current();
    if (own && cur_window == own) win_delete();
    // The templates are reached through trn, so they are freed before it is cleared.
    trn_free_templates();
    trn_set_current(nullptr);
    trn = nullptr;
}

// A null name means the project file, null options mean none. The result is null whether the run
// worked or not.
quax* class_builtin_translate(quax* name, quax* options) {
    const char* n = q_is_null(name) ? nullptr : qtos(name);
    std::string o = q_is_null(options) ? "" : (qtos(options) ? qtos(options) : "");
    trn_translate(n, o.c_str());
    return nullptr;
}
