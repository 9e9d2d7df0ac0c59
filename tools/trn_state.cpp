// The translator's state, output lines, operand stack, variable list, template file and the
// spelling of C names and string literals (see translate.h).
#include <cstdio>
#include <cstring>
#include "core/entry.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/filecmd.h"
#include "lang/parse.h"
#include "lang/text.h"
#include "tools/translate.h"
#include "window/keyboard.h"
#include "window/window.h"


// Holds what the translator's parts share: the state of the run, the current line and the lists
// kept for it. Lines are parsed into words as the walking functions reach them, and the word
// functions then read the current line by number. Output lines go to the window and to the open
// file together. Templates last for the run, variables and switches for one method. trn is null
// outside a run; some functions test for that, while others, such as trn_push and
// trn_add_variable, need it set.
translator_state* trn = nullptr;
// A null value here means that there is no current line.
quax trn_line{};

bool trn_break_pending() {
    // A new key is asked for only when none is waiting. Break is left in pending_key, so later
    // calls keep answering true and all the nested loops of a run come to an end.
    if (!pending_key) {
        kbd_poll();
        if (!pending_key) pending_key = kbd_pop_key();
    }
    if (pending_key == KEY_BREAK) return true;
    pending_key = 0; // a key typed while the translator runs is lost
    return false;
}

// With no file open the line still shows in the window; outside a run nothing happens.
void trn_write_line(const std::string& text) {
    if (!trn) return;
    win_say_line(text.c_str());
    if (trn->output) fio_write_line(trn->output, text.c_str());
}

void trn_push(int kind, const std::string& text) { trn->operands.push_back({text, kind, false}); }

// --- The template file ---------------------------------------------------------------------------

bool trn_read_templates(const char* name) {
    buffered_file* f = fio_open("r", name);
    if (!f) return false;
    while (char* line = fio_read_line(f)) {
        function_template t;
        std::string copy = line;
        size_t slash = copy.find('/');
        // The first slash ends the name part, and later ones belong to the body: "sum 2/a/b" gives
        // the name "sum" and the body "a/b". A line without a slash is kept as a name with no
        // body.
        t.has_body = slash != std::string::npos;
        if (t.has_body) {
            t.body = copy.substr(slash + 1);
            copy.resize(slash);
        }
        size_t blank = copy.find(' ');
        if (blank != std::string::npos) copy.resize(blank);
        t.name = copy;
        // Room for ten more entries each time the table is full, as the table has always grown.
        if (trn->templates.size() + 1 >= trn->templates.capacity())
            trn->templates.reserve(trn->templates.size() + 11);
        trn->templates.push_back(std::move(t));
        qfarheapcheck(40);
    }
    fio_close(f);
    return true;
}

void trn_load_templates() {
    char name[FIO_NAME_SIZE];
    util_build_path(entry_program_path ? entry_program_path : "", "quaxfncs", name, ".dat", nullptr);
    util_upper_text(name);
    // An empty path and a file that does not open are treated alike. The flag set below is what
    // trn_translate() tests before it touches the old output file.
    if (!name[0] || !trn_read_templates(name)) {
        err_raise(333, "File \"QUAXFNCS.DAT\" not found");
        quax_return_tf = 1;
    }
}

// The pointer leads into the template table and holds until the table grows or is freed. Null
// stands both for an unknown name and for one without a body; the first entry of that name
// decides, even if a later one has a body.
const std::string* trn_find_template(const std::string& name) {
    if (!trn) return nullptr;
    for (const function_template& t : trn->templates)
        if (trn_same_nocase(t.name, name)) return t.has_body ? &t.body : nullptr;
    return nullptr;
}

void trn_free_templates() {
    if (trn) trn->templates.clear();
}

// --- C spelling ----------------------------------------------------------------------------------

std::string trn_quote_string(const std::string& text) {
    // A single blank is written as the name qspacestr, without quotes, and not as a literal.
    if (text == " ") return "qspacestr";
    std::string out = "\"";
    // The bytes are taken as unsigned: a negative char would fail the range test's meaning and
    // print as a long octal number.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            // Control characters and code page bytes as octal escapes: the same bytes, and a
            // literal that every compiler reads whatever its source character set.
            char esc[8];
            // Three digits are written even for small values, because C reads up to three: a tab
            // followed by "1" becomes \0111, read as \011 and then "1". Byte 0xE4 becomes \344.
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The words of C and C++ that cannot name a variable, and the names the C interface itself
// gives meaning to (quax.h).
static constexpr const char* c_keywords =
    "/asm/auto/cdecl/char/class/const/default/do/double/enum/extern/far/float/for/goto/huge/int/"
    "long/near/return/short/signed/sizeof/static/struct/typedef/union/void/"
    "break/case/continue/else/if/switch/while/register/unsigned/volatile/"
    "and/and_eq/bitand/bitor/bool/catch/compl/const_cast/constexpr/decltype/delete/"
    "dynamic_cast/explicit/export/false/friend/inline/mutable/namespace/new/noexcept/not/not_eq/"
    "nullptr/operator/or/or_eq/private/protected/public/reinterpret_cast/static_assert/"
    "static_cast/template/this/throw/true/try/typeid/typename/using/virtual/wchar_t/xor/xor_eq/"
    "char8_t/char16_t/char32_t/concept/consteval/constinit/co_await/co_return/co_yield/requires/"
    "alignas/alignof/thread_local/pascal/_fastcall/null/ok/eol/main/string/unchar/quaxptr/"
    "quaxnear/";

std::string trn_c_name(const std::string& name) {
    // No word in the list is longer than 20 characters. A name with a slash is kept out because it
    // could match two neighbours at once, as "int/long" would.
    if (name.empty() || name.size() > 20 || name.find('/') != std::string::npos) return name;
    // The match ignores case while the result keeps the name's own: "Int" becomes "q_Int".
    std::string key = "/" + trn_lower(name) + "/";
    return std::strstr(c_keywords, key.c_str()) ? "q_" + name : name;
}

// --- Lines and words -----------------------------------------------------------------------------

std::string trn_lower(std::string s) {
    // Only A to Z are changed, whatever the locale, so code page letters keep their bytes.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool trn_same_nocase(const std::string& a, const std::string& b) {
    // Unequal lengths settle it first, so "class" does not match "classic".
    return a.size() == b.size() && util_compare_text_nocase(a.c_str(), b.c_str()) == 0;
}

static void parse_numbered(quax* line) {
    quax* h = line_value(line);
    if (!h) return;
    line_record* r = line_of(h);
    // Entries of an ordinary line are kept. Those of a line flagged LR_TEXT_LINE are dropped and
    // made anew at each visit, so a pointer to an entry must not be held while the lines are
    // walked.
    if (r->entries && !(r->flags & LR_TEXT_LINE)) return;
    word_drop_entries(h);
    word_parse_line(true, h);
}

quax* trn_next_line(quax* line) {
    quax* next = text_get_next(line);
    if (next) parse_numbered(next);
    return next;
}

static bool has_text(quax* line) {
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    return t && t[0];
}

quax* trn_next_text_line(quax* line) {
    quax* l = trn_next_line(line);
    while (l && !has_text(l)) l = trn_next_line(l);
    return l;
}

// Lines passed over on the way back are not parsed, only the one returned; the forward walk parses
// each line it meets.
quax* trn_prev_text_line(quax* line) {
    quax* l = text_get_prev(line);
    while (l && !has_text(l)) l = text_get_prev(l);
    if (l) parse_numbered(l);
    return l;
}

quax* trn_current() { return q_is_null(&trn_line) ? nullptr : line_value(&trn_line); }

void trn_set_current(quax* line) {
    trn_line = quax{};
    if (!line) return;
    quaxcpy(&trn_line, line);
    if (trn_line.kind == 0) return;
    // Parses only a line that has no entries yet, so making the same line current again leaves its
    // words as they are.
    if (line_record* r = line_get(&trn_line); r && !r->entries) parse_numbered(&trn_line);
}

// A number out of range gives null, which the text and class functions turn into "". Asking for
// word 0 of a line without words is therefore allowed.
static word_entry* entry_of(quax* line, int i) {
    line_record* r = line_get(line);
    if (!r || i < 0 || i >= r->count) return nullptr;
    return line_entries(r) + i;
}

int trn_line_words(quax* line) {
    line_record* r = line_get(line);
    return r ? r->count : 0;
}

// The parser keeps the number 0 as a null literal, as it keeps an empty string: the line's own
// text tells the two apart.
static bool is_zero_word(quax* line, word_entry* e) {
    if (!e || !q_is_null(&e->value) || !(e->flags & WE_LITERAL)) return false;
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    // The column is checked against the text's length before the character there is read.
    if (!t || e->column >= std::strlen(t)) return false;
    char c = t[e->column];
    // A 0 shows a digit, a sign or a point at its column; an empty string shows something else and
    // stays a string.
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

static int entry_kind(quax* line, word_entry* e) {
    return is_zero_word(line, e) ? WORD_NUMBER : word_kind_of(e);
}

static std::string entry_text(quax* line, word_entry* e) {
    if (is_zero_word(line, e)) return "0";
    if (!e || q_is_null(&e->value)) return {};
    const char* t = qtos(&e->value);
    std::string s = t ? t : "";
    // Strings keep their case and other words are lowered, which is why callers compare statement
    // words with lower-case text such as "return".
    return word_kind_of(e) == WORD_STRING ? s : trn_lower(s);
}

static std::string entry_class(word_entry* e) {
    if (!e || q_is_null(&e->name)) return {};
    const char* t = qtos(&e->name);
    return trn_lower(t ? t : "");
}

std::string trn_line_word(quax* line, int i) { return entry_text(line, entry_of(line, i)); }
std::string trn_line_class(quax* line, int i) { return entry_class(entry_of(line, i)); }

std::string trn_line_text(quax* line) {
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    return t ? t : "";
}

int trn_line_indent(quax* line) { return text_line_indent(99, line); }

int trn_word_total() { return trn_line_words(trn_current()); }
bool trn_word_exists(int i) { return entry_of(trn_current(), i) != nullptr; }
std::string trn_word_text(int i) { return entry_text(trn_current(), entry_of(trn_current(), i)); }
std::string trn_word_class(int i) { return entry_class(entry_of(trn_current(), i)); }
bool trn_word_has_class(int i) {
    word_entry* e = entry_of(trn_current(), i);
    return e && !q_is_null(&e->name);
}
int trn_word_kind(int i) { return entry_kind(trn_current(), entry_of(trn_current(), i)); }
bool trn_word_is_double(int i) {
    word_entry* e = entry_of(trn_current(), i);
    return e && q_is_double(&e->value);
}

// --- Variables -----------------------------------------------------------------------------------

void trn_add_variable(int word_index, uint8_t kind) {
    local_variable v;
    v.name = trn_word_text(word_index);
    v.class_part = trn_word_class(word_index);
    v.c_name = trn_c_name(v.name);
    v.kind = kind;
    // New variables go to the front, so a search meets the latest one first and the list runs
    // opposite to the order of declaration.
    trn->variables.insert(trn->variables.begin(), v);
}

// Looks by C name: a variable called int is found as "q_int". The answer is its kind, 1 for a
// parameter and 2 for a local as prologue() reads them, or 0 when there is none.
uint8_t trn_find_variable(const std::string& c_name) {
    if (!trn || c_name.empty()) return 0;
    for (const local_variable& v : trn->variables)
        if (trn_same_nocase(v.c_name, c_name)) return v.kind;
    return 0;
}

void trn_free_variables() {
    trn->variables.clear();
    trn->late_locals.clear();
}

void trn_free_switches() { trn->switches.clear(); }
