// The translator from Quax to C.
//
// Class:Translate writes the program held in the current data file as one C source file whose
// functions call the C interface of translated code (include/quax.h). Each method becomes a C
// function; each of its lines becomes one C statement, built by walking the line's words from
// right to left with an operand stack: a chain of operators becomes one qmath call, a method
// call a qcall, a built-in with an entry in the template file QUAXFNCS.DAT its C template, and the
// statement words (If, While, For, Switch, Case, New, Return) forms of their own. In module mode
// (option c) the file is one function define_<module> that registers the classes and methods.
//
// trn_state.cpp owns the run's state, the output lines, the operand stack, the variable list,
// the template file and the spelling of C names and literals; trn_expr.cpp turns one line into
// C text; trn_output.cpp drives the run and writes the program, methods and statements.
//
// The work texts grow as needed, so no statement, operand or expansion is ever cut or written
// past its end; nor is there a limit on nested blocks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/value.h"

struct buffered_file;

// Operand kinds: the word kinds of the parser (1 word or finished C text, 2 string, 3
// punctuation, 4 built-in, 5 method, 6 number).
enum : int { TRN_WORD = 1, TRN_STRING = 2, TRN_PUNCT = 3, TRN_FUNCTION = 4, TRN_METHOD = 5, TRN_NUMBER = 6 };

// The forms an operand is written in: a value (%q), a text (%s), an integer (%n), or raw.
enum trn_form : char { TRN_VALUE = 'q', TRN_TEXT = 's', TRN_INT = 'n', TRN_RAW = 'r' };

// Feature bits: the parts of the library a program uses.
enum : uint16_t {
    TRN_FLOAT = 0x01,
    TRN_PRINT = 0x02,
    TRN_MENU = 0x04,
    TRN_BUTTON = 0x08,
    TRN_EDIT = 0x10,
    TRN_TEXTS = 0x20,
};

struct operand_item {
    std::string text; // the item's C text (or the word's text)
    int kind;
    bool number_double; // a number word that is not an integer
};

struct local_variable {
    std::string class_part; // empty when none
    std::string name;       // the word as written
    std::string c_name;     // after renaming
    uint8_t kind;           // 1 parameter, 2 declared with New
};

struct switch_record {
    bool has_value;
    bool first_group_pending;
    int16_t case_indent; // the indentation of the line after the Switch
};

struct function_template {
    std::string name;
    std::string body; // after the first '/'
    bool has_body;
};

// The markers of the operand stack.
inline constexpr const char* TRN_PAREN = "(paren)";
inline constexpr const char* TRN_CALL = "(fnc)";

struct translator_state {
    std::string output_name;  // the C file's full name
    std::string program_name; // lower case, without directory and extension
    buffered_file* output;
    int word_count;
    int word_index;
    std::vector<local_variable> variables; // newest first
    std::vector<operand_item> operands;    // top last
    bool prologue_written, frameless;
    std::vector<switch_record> switches;   // newest first
    bool in_template, text_block_open, loop_check_pending, in_math_args;
    bool take_paren, take_call;
    bool module_mode, quiet;
    std::string method_class, method_name; // of the method being written
    int methods_seen;                      // functions declared so far
    int math_mark;     // 0, or the operand count when the pending chain's first operator came
    uint16_t features;
    std::vector<int> indents; // the indentations of the open blocks of the current method
    std::string line1, line2; // where statements are built and where operands are formatted
    std::vector<function_template> templates;
    // Calls whose saved math mark waits: (the call word's index, the mark).
    std::vector<std::pair<int, int>> waiting_marks;
    // Locals that a New statement declared after the prologue: their qnew lines follow it.
    std::vector<local_variable> late_locals;
    // The text of a For statement under construction.
    std::string for_step, for_thru;
    bool for_step_given, for_thru_given;
};

extern translator_state* trn; // the run's state, null between runs
extern quax trn_line;         // the line being translated (a copy of its reference)

// --- trn_state.cpp -------------------------------------------------------------------------------
// True when Ctrl-Break is pending (it stays pending); any other pending key is dropped.
bool trn_break_pending();
// Shows the line in the translator's window and appends it to the output file.
void trn_write_line(const std::string& text);
void trn_push(int kind, const std::string& text);
// Reads QUAXFNCS.DAT from the program's directory; error 333 and the stop flag when it is missing.
void trn_load_templates();
// Reads the template file of that name (trn_load_templates's work); false when it cannot be read.
bool trn_read_templates(const char* name);
// The template of the first entry named so (without regard to case), or null.
const std::string* trn_find_template(const std::string& name);
void trn_free_templates();
// The text as a C string literal (one blank is the constant qspacestr).
std::string trn_quote_string(const std::string& text);
// The name, or "q_" and the name when it is a C or C++ keyword.
std::string trn_c_name(const std::string& name);
// The next line of a text, parsed with numbers recognised; the next one that has text.
quax* trn_next_line(quax* line);
quax* trn_next_text_line(quax* line);
quax* trn_prev_text_line(quax* line);
void trn_add_variable(int word_index, uint8_t kind);
uint8_t trn_find_variable(const std::string& c_name);
void trn_free_variables();
void trn_free_switches();

// The current line and its words. Names (words that are no strings) are lower-cased here, as the
// parser of the translator gives them.
quax* trn_current();
void trn_set_current(quax* line);
int trn_word_total();
bool trn_word_exists(int i);
std::string trn_word_text(int i);
std::string trn_word_class(int i);
bool trn_word_has_class(int i);
int trn_word_kind(int i);
bool trn_word_is_double(int i);
// The words of any parsed line: count, text (names lower-cased), class part.
int trn_line_words(quax* line);
std::string trn_line_word(quax* line, int i);
std::string trn_line_class(quax* line, int i);
std::string trn_line_text(quax* line);
int trn_line_indent(quax* line); // 99 for a line without text
bool trn_same_nocase(const std::string& a, const std::string& b);
std::string trn_lower(std::string s);

// --- trn_expr.cpp --------------------------------------------------------------------------------
void trn_expression();
void trn_flush_math();
// Pops the top item and formats it into line 2; the text formatted.
std::string trn_pop(trn_form form);
std::string trn_format_item(trn_form form, const operand_item* item);
std::string trn_format_word(int word_index, trn_form form);
void trn_end_text_block(bool after_return);

// --- trn_output.cpp ------------------------------------------------------------------------------
quax* class_builtin_translate(quax* name, quax* options);
// The translation with the name and options as texts (the command line's way in).
void trn_translate(const char* name, const char* options);
void trn_count_words();
void trn_statement();
