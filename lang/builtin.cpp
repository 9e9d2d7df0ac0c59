// Registration of built-in methods and classes, and lookups in the built-in table.
#include "lang/builtin.h"
#include <cstring>
#include <string>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store_stub.h"
#include "lang/builtin_pending.h"
#include "lang/class.h"
#include "lang/element.h"
#include "lang/parse.h"
#include "lang/source.h"
#include "lang/text.h"
#include "lang/wordclass.h"

namespace {

// The handlers, by number - 1 (they live outside the arena, so the table holds their numbers).
struct handler_slot {
    // Stored cast to one common type. call_with casts it back to a function of count quax
    // pointers, so count has to match the parameters the handler really takes.
    builtin_handler handler;
    int16_t count;
    // The class part is empty for a classless word, so "if" is kept as ":if". The names are kept
    // as they were passed in, not lower-cased.
    std::string name; // "class:method" as registered
};
// A handler's number is its position here plus 1, and table entries and prepared lines hold that
// number. Entries must therefore not be removed or reordered once given out; 0 is free to mean no
// handler.
std::vector<handler_slot> handlers;

// While registering and looking up, names are made and found with file number 0.
struct file_zero {
    int16_t saved = 0;
    // Without a current job slot there is nothing to save or restore. Guards may nest: an inner
    // one saves 0 and puts 0 back, and the outermost restores the job's real file number.
    file_zero() {
        if (job_slot_current) {
            saved = job_slot_current->file_number;
            job_slot_current->file_number = 0;
        }
    }
    ~file_zero() {
        if (job_slot_current) job_slot_current->file_number = saved;
    }
    file_zero(const file_zero&) = delete;
    file_zero& operator=(const file_zero&) = delete;
};

// Number recognition off for the lifetime of the guard: names stay texts.
struct numbers_off {
    // Read before the constructor body clears the flag, because member initialisers run first. An
    // inner guard therefore finds the flag off and leaves it off, and only the outermost one turns
    // recognition back on.
    bool was = state_has(numbers_recognised);
    numbers_off() { state_clear(numbers_recognised); }
    ~numbers_off() {
        if (was) state_set(numbers_recognised);
    }
    numbers_off(const numbers_off&) = delete;
    numbers_off& operator=(const numbers_off&) = delete;
};

// Rounds the farptr of "fnc" down to a multiple of 256: 0x1234 gives 0x1200. Built-in keys add
// count + 1 to it, 1 to 11 for 0 to 10 arguments, so they stay inside the window and their low
// byte is not 0. method_forget_cached relies on that to tell an entry from an empty slot. The
// standard words are made first when missing, since the window comes from the address of one of
// them.
uint32_t fnc_window() {
    if (!val_word(std_fnc)) val_init_standard_words();
    return far_of(val_word(std_fnc)) & ~0xFFu;
}
// The 256 key values after the window of "fnc": never the window the flush keeps.
uint32_t method_window() { return fnc_window() + 0x100u; }

// The text lower-cased (A-Z only) into the 256-byte buffer; false when it does not fit.
bool lower_into(char (&buffer)[256], const char* text) {
    if (!text) return false;
    size_t n = std::strlen(text);
    // The terminator needs a place too, so at most 255 characters fit. The loop below runs up to
    // and including n, which copies the terminator along with the text.
    if (n + 1 > sizeof buffer) return false;
    for (size_t i = 0; i <= n; i++) {
        char c = text[i];
        buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return true;
}

// The interned copy of a text, found in the string cache without making one; null when none.
quax* find_word(const char* text) {
    // The length includes the terminator: words of up to 7 characters take the single short
    // lookup, longer ones may take two, and a text of more than 254 characters is reported as not
    // found.
    size_t n = std::strlen(text) + 1;
    if (n > 255) return nullptr;
    bool capitals = false;
    for (const char* p = text; *p; p++) capitals |= *p >= 'A' && *p <= 'Z';
    // The cache is asked for a kind as well as for the bytes: "rule" is sought as QK_LOWER_TEXT,
    // "Rule" as QK_TEXT. This function does not fold case, so callers that ignore case lower the
    // text first.
    const uint8_t kind = capitals ? uint8_t{QK_TEXT} : QK_LOWER_TEXT;
    if (n <= 8) return static_cast<quax*>(cache_find('s', static_cast<uint32_t>(n), text, kind));
    // A long word is indirect while it lives in memory only, and no longer once it is stored.
    if (void* w = cache_find('s', static_cast<uint32_t>(n), text, kind | QK_INDIRECT))
        return static_cast<quax*>(w);
    return static_cast<quax*>(cache_find('s', static_cast<uint32_t>(n), text, kind));
}

// The permanent word for a value's text, lower-cased; null when the value has no text or no
// such word was ever interned as permanent.
quax* find_permanent_word(quax* v) {
    char lower[256];
    if (!lower_into(lower, qtos(v)) || !lower[0]) return nullptr;
    // Only a lookup, so asking for an unknown name leaves no new word behind. A word without the
    // permanent mark cannot be a registered name, and the caller can answer "not found" without
    // searching the procedure cache.
    quax* w = find_word(lower);
    return w && (w->kind & QK_PERMANENT) ? w : nullptr;
}

// A permanent word of the lower-cased name.
quax* intern_name(const char* name) {
    char lower[256];
    if (!lower_into(lower, name) || !lower[0]) return nullptr;
    // A name made of digits must be interned as text, or a later search for its characters would
    // not find it.
    numbers_off guard;
    return val_intern_word(lower);
}

// A value of kind 0 counts as absent, just like a null pointer. The lookups below use this to tell
// "no class given" from a class whose name is unknown.
bool present(const quax* v) { return v && v->kind != 0; }

template <size_t... I>
quax* call_with(builtin_handler h, quax* const* args, std::index_sequence<I...>) {
    using fn = quax* (*)(decltype((void)I, static_cast<quax*>(nullptr))...);
    // Rebuilds the function type from the number of indexes: two indexes give quax* (*)(quax*,
    // quax*). It must be the handler's own type, as a call through a different one is undefined;
    // row and define_builtin check this at compile time, while a direct caller of define_function
    // has to see to it.
    return reinterpret_cast<fn>(h)(args[I]...);
}

template <size_t... N>
quax* call_counted(builtin_handler h, int count, quax* const* args, std::index_sequence<N...>) {
    // Turns the run-time count into a compile-time one by testing 0, 1, 2 and so on. For count 2
    // the tests for 0 and 1 give false, the third calls the handler with args[0] and args[1] and
    // gives true, and the || skips the rest. The "true" after the comma stops the search even when
    // the handler returned null, so the handler runs once.
    quax* result = nullptr;
    (void)((count == static_cast<int>(N) ? (result = call_with(h, args, std::make_index_sequence<N>{}),
                                            true)
                                         : false) ||
           ...);
    return result;
}

} // namespace

extern "C" void define_function(const char* method, int count, const char* class_name,
                                builtin_handler handler) {
    // A registration with unusable arguments is dropped without an error. The upper limit matters
    // because call_counted has no case beyond BUILTIN_MAX_ARGS.
    if (!method || !handler || count < 0 || count > BUILTIN_MAX_ARGS) return;
    if (class_name && !*class_name) class_name = nullptr; // an empty class is none
    quax* m;
    quax* c = nullptr;
    {
        // Scoped to the interning alone: the job's own file number is back before the entry is
        // added to the table.
        file_zero fz;
        m = intern_name(method);
        if (class_name) c = intern_name(class_name);
    }
    // A class name that was given but could not be interned must not pass as "no class", or the
    // method would be registered as a classless word.
    if (!m || (class_name && !c)) return;
    // The handler is appended before the record is built, so that handlers.size() is already its
    // number: the fourth registration sits at index 3 and gets payload 4.
    handlers.push_back({handler, static_cast<int16_t>(count),
                        std::string(class_name ? class_name : "") + ":" + method});
    // With 2 arguments the key is the window + 3. Lookups ignore that low byte, so the same class
    // and method registered with another count is, to a lookup, the same entry; the count is
    // carried in the key, not used to choose between overloads.
    registration_record r{fnc_window() + static_cast<uint32_t>(count) + 1,
                          (c ? far_of(c) : 0) + REG_BUILTIN, far_of(m),
                          static_cast<uint32_t>(handlers.size())};
    cache_add('p', &r);
}

// Asking has a side effect: the first call for a text answers 0 and interns it, so that a later
// call answers 1. This makes it a run-once test, as in qinterpreterload. The text is taken as it
// stands, capitals included.
extern "C" int qdefined(const char* text) {
    if (!text || !*text) return 0;
    file_zero fz;
    quax* w = find_word(text);
    if (w && (w->kind & QK_PERMANENT)) return 1;
    numbers_off guard;
    val_intern_word(text);
    return 0;
}

// Turns the declaration into a parsed, stored line and enters the farptr of that line under the
// class name. It needs the standard word "class" to exist already; until then no entry is made.
extern "C" void define_class(const char* declaration) {
    if (!declaration) return;
    file_zero fz;
    quax* line = text_append_line(declaration, nullptr);
    if (!line) return;
    word_parse_line(true, line);
    store_save_value(line);
    // Word 0 of the line carries the name as its value: for "class:rule obj att" the entry is made
    // under "rule".
    quax* name = word_get(0, 'v', line);
    if (!name || !val_word(std_class)) return;
    if (name->kind & QK_INDIRECT) store_save_value(name);
    // class_find_declared searches through find_permanent_word, which passes over words without
    // this mark. The table holds bare farptrs of both the name and the line, so both have to stay
    // where they are for as long as the entry does.
    name->kind |= QK_PERMANENT;
    line->kind |= QK_PERMANENT;
    registration_record r{fnc_window() + 1, far_of(val_word(std_class)) + REG_CLASS, far_of(name),
                          far_of(line)};
    cache_add('p', &r);
}

int builtin_lookup(quax* class_value, quax* method_value, builtin_hit* out) {
    file_zero fz;
    quax* c = nullptr;
    quax* m = nullptr;
    // A class or method that was given but is not a permanent word ends the search here. Going on
    // with a null word would put 0 in the record and find a classless built-in instead.
    if (present(class_value) && !(c = find_permanent_word(class_value))) return 0;
    if (present(method_value) && !(m = find_permanent_word(method_value))) return 0;
    // The + 1 only fills the low byte, which the comparison skips, so the argument count need not
    // be known. On a hit the stored key and payload replace those in the record.
    registration_record r{fnc_window() + 1, (c ? far_of(c) : 0) + REG_BUILTIN, m ? far_of(m) : 0,
                          0};
    if (!cache_find('p', CACHE_PROC_ENTRY, &r)) return 0;
    if (!builtin_from_number(r.payload, out)) return 0;
    // The count the lookup found for this class and method (one handler can serve several).
    if (out) out->count = static_cast<int16_t>((r.key & 0xFF) - 1);
    return 1;
}

int builtin_from_number(uint32_t number, builtin_hit* out) {
    // 0 has to be refused before the subtraction, as number - 1 would wrap round to a huge index.
    if (number == 0 || number > handlers.size()) return 0;
    if (out) *out = {handlers[number - 1].handler, handlers[number - 1].count, number};
    return 1;
}

quax* builtin_call(const builtin_hit* hit, quax* const* args, int given) {
    if (!hit || !hit->handler || hit->count < 0 || hit->count > BUILTIN_MAX_ARGS) return nullptr;
    quax* all[BUILTIN_MAX_ARGS] = {};
    // Arguments beyond the registered count are dropped and the places of missing ones stay null:
    // one argument given to a handler of three arrives as (a, null, null). A null result can thus
    // mean an unusable hit or simply a handler that returned null.
    for (int i = 0; i < given && i < hit->count; i++) all[i] = args[i];
    return call_counted(hit->handler, hit->count, all,
                        std::make_index_sequence<BUILTIN_MAX_ARGS + 1>{});
}

const char* builtin_name(uint32_t number) {
    // The pointer leads into the handler list, so it holds only until the next registration, which
    // may move the strings. Copy the text to keep it longer.
    return number >= 1 && number <= handlers.size() ? handlers[number - 1].name.c_str() : nullptr;
}

// Counts registrations, not distinct handlers or names. It is also the highest number that
// builtin_from_number accepts.
uint32_t builtin_count() { return static_cast<uint32_t>(handlers.size()); }

quax* class_find_declared(quax* name) {
    if (!present(name) || !val_word(std_class)) return nullptr;
    file_zero fz;
    quax* w = find_permanent_word(name);
    if (!w) return nullptr;
    // REG_CLASS keeps declared classes apart from the methods of the class "class". A declared
    // class named "read" has class word far_of("class") + 1, while the built-in class:read has
    // far_of("class") + 0.
    registration_record r{fnc_window() + 1, far_of(val_word(std_class)) + REG_CLASS, far_of(w), 0};
    if (!cache_find('p', CACHE_PROC_ENTRY, &r)) return nullptr;
    return far_as<quax>(r.payload);
}

namespace {
// The shared copy of a value's text lower-cased: the identity of a name in method entries. It
// lives in the string cache until the next flush, which drops the method entries with it.
quax* method_name_word(quax* v) {
    char lower[256];
    if (!lower_into(lower, qtos(v)) || !lower[0]) return nullptr;
    // Unlike the names of built-ins, these need not be permanent words: a method of a data file
    // may have a name that was never registered, so the word is made when it is missing.
    return stoq(lower);
}
} // namespace

quax* method_lookup(quax* class_value, quax* method_value) {
    if (!present(method_value)) return nullptr;
    // A method without a class is sought in the class held by std_quax. builtin_lookup differs
    // here: there an absent class means a classless word.
    if (!present(class_value)) class_value = val_word(std_quax);
    // A structure or text stands for no name.
    if (q_is_record(class_value) || q_is_record(method_value)) return nullptr;
    quax* c = method_name_word(class_value);
    quax* m = method_name_word(method_value);
    if (!c || !m) return nullptr;
    const int16_t file = job_file_number();
    // The file number is added to the class word, where only values below 16 are sure not to reach
    // another word's identity. File 3 gives far_of(c) + 3 and is cached; file 20 goes to the
    // method index on every call. For a file that is not cached the record below is built but not
    // used.
    const bool cached = file >= 0 && file < REG_METHOD_FILES;
    registration_record r{method_window() + 1, far_of(c) + static_cast<uint32_t>(file), far_of(m),
                          0};
    // A hit is returned even when its payload is 0: that is a remembered miss, and it spares
    // another search of the index.
    if (cached && cache_find('p', CACHE_PROC_ENTRY, &r)) return far_as<quax>(r.payload);
    if (file == 0) return nullptr;
    quax* text = method_store_find(c, m);
    // The table can hold only a farptr, so a text outside the arena is returned without being
    // remembered. The test is needed although the method_store_find below filters as well, since
    // that one is weak and may be replaced.
    if (cached && (!text || arena_contains(text))) {
        r.payload = far_of(text);
        cache_add('p', &r);
    }
    return text;
}

// The loaded text (held by the record cache), or null when the index has none or it cannot be
// read. Weak, so a test may stand in for the data files' index.
[[gnu::weak]] quax* method_store_find(quax* class_value, quax* method_value) {
    quax* text = class_find_in_index(class_value, method_value);
    return text && arena_contains(text) ? text : nullptr;
}

// Rebuilds the procedure cache without the entries of the method window. Built-ins and declared
// classes have to survive, because they are registered only once and could not be found again.
void method_forget_cached() {
    cache_table* cache = &cache_procedures;
    // method_window would create the standard words if they were missing. Without "fnc" no method
    // entry can have been made, so there is nothing to forget.
    if (!cache->slots || cache->state != 1 || !val_word(std_fnc)) return;
    const uint32_t window = method_window();
    std::vector<registration_record> kept;
    // The size counts 2-byte units, so a 16-byte record takes 8 of them: w = 8 is the second
    // record, at byte 16. The bound leaves out an incomplete record at the end.
    for (uint32_t w = 0; w + 8 <= cache->size; w += 8) {
        registration_record r;
        std::memcpy(&r, cache->slots + 2 * w, sizeof r);
        if ((r.key & 0xFFFF) == 0) continue; // empty
        if ((r.key & ~0xFFu) != window) kept.push_back(r);
    }
    std::memset(cache->slots, 0, size_t{cache->size} * 2);
    // The survivors were copied out before the table was zeroed and are now placed afresh by
    // cache_add; their old slots are not kept.
    for (registration_record& r : kept) cache_add('p', &r);
    // A class stored in a data file is a method of the class "class": it may have changed too.
    class_clear_cache();
}

quax* builtin_pending(const char* name) {
    err_raise(712, "Don't know how to", name);
    return nullptr;
}

// --- The core ------------------------------------------------------------------------------------

namespace {

struct core_row {
    const char* class_name; // null: a classless word
    const char* method;
    builtin_handler handler;
    int count;
};

// Takes the argument count from the handler's own type, so a row cannot disagree with its
// function. The check that all parameters are quax pointers is what makes the cast back in
// call_with valid.
template <typename... A>
core_row row(const char* class_name, const char* method, quax* (*handler)(A...)) {
    static_assert(sizeof...(A) <= BUILTIN_MAX_ARGS && (std::is_same_v<A, quax*> && ...));
    return {class_name, method, reinterpret_cast<builtin_handler>(handler),
            static_cast<int>(sizeof...(A))};
}

// The last entry is two string literals joined into one declaration; the space ending the first
// keeps "before" and "after" apart. A comma between them would make the second half a declaration
// of its own.
constexpr const char* core_classes[] = {
    "class:rule obj att prob val ptr str fnd klen type",
    "class:win title parent:winpos parent:wininp text type level magic flrco attr msg",
    "class:winpos row col len wid rowoff coloff currow curcol curline mouserow mousecol",
    ("class:wininp inprow inpcol inpwid inplen inpaft inpafter inpbefore prefix copy save before "
     "after idle"),
};

// The core built-ins in registration order; the count of each is its handler's.
const core_row* core_rows(size_t* n) {
    // Built on the first call and kept, so the returned pointer stays valid. A handler may stand
    // in several rows, as num_builtin_int does for num:int and to:int; each row gets its own
    // number, and builtin_name then gives the name of that row. Numbers follow the order here, so
    // a row put in the middle shifts those after it.
    static const core_row rows[] = {
        row("arr", "ins", arr_builtin_ins),
        row("arr", "del", arr_builtin_del),
        row("arr", "dir", arr_builtin_dir),
        row("arr", "len", arr_builtin_len),
        row("arr", "pick", arr_builtin_pick),
        row("arr", "printers", arr_builtin_printers),
        row("arr", "sort", arr_builtin_sort),
        row("bold", "print", win_builtin_attr),
        row("bold", "say", win_builtin_attr),
        row("char", "del", char_builtin_del),
        row("char", "get", char_builtin_get),
        row("char", "ins", char_builtin_ins),
        row("char", "put", char_builtin_put),
        row("char", "print", char_builtin_print),
        row("class", "at", class_builtin_at),
        row("class", "atput", class_builtin_atput),
        row("class", "in", class_builtin_in),
        row("class", "read", class_builtin_read),
        row("class", "translate", class_builtin_translate),
        row("class", "write", class_builtin_write),
        row("event", "add", event_builtin_add),
        row("event", "del", event_builtin_del),
        row("event", "do", event_builtin_do),
        row(nullptr, "false", stmt_builtin_null),
        row(nullptr, "for", stmt_builtin_for),
        row(nullptr, "step", stmt_builtin_step),
        row(nullptr, "thru", stmt_builtin_thru),
        row(nullptr, "to", stmt_builtin_to),
        row("file", "access", file_builtin_access),
        row("file", "append", file_builtin_append),
        row("file", "backup", file_builtin_backup),
        row("file", "chdir", file_builtin_chdir),
        row("file", "create", file_builtin_create),
        row("file", "del", file_builtin_del),
        row("file", "len", file_builtin_len),
        row("file", "map", file_builtin_map),
        row("file", "moveto", file_builtin_moveto),
        row("file", "load", file_builtin_load),
        row("file", "ok", file_builtin_ok),
        row("file", "print", file_builtin_print),
        row("file", "rename", file_builtin_rename),
        row("file", "read", file_builtin_read),
        row("file", "write", file_builtin_write),
        row("file", "save", file_builtin_save),
        row("flrco", "print", win_builtin_flrco),
        row("flrco", "say", win_builtin_flrco),
        row(nullptr, "here", stmt_builtin_here),
        row(nullptr, "if", stmt_builtin_if),
        row(nullptr, "else", stmt_builtin_else),
        row("quax", "cls", quax_builtin_cls),
        row("quax", "del", quax_builtin_del),
        row("quax", "do", quax_builtin_do),
        row("quax", "dup", quax_builtin_dup),
        row("quax", "exit", err_builtin_exit),
        row("quax", "file", quax_builtin_file),
        row("quax", "flush", mem_quax_flush),
        row("quax", "global", element_quax_global),
        row("quax", "lock", quax_builtin_lock),
        row("quax", "move", element_quax_move),
        row("quax", "pack", quax_builtin_pack),
        row("quax", "print", quax_builtin_print),
        row("quax", "printer", quax_builtin_printer),
        row("quax", "ptr", err_builtin_ptr),
        row("quax", "rebuild", quax_builtin_rebuild),
        row("quax", "say", quax_builtin_say),
        row("quax", "show", quax_builtin_show),
        row("quax", "stacktop", err_builtin_stack_top),
        row("quax", "status", cache_quax_status),
        row("quax", "statusclear", cache_quax_status_clear),
        row("quax", "sound", quax_builtin_sound),
        row("quax", "system", entry_quax_system),
        row("quax", "unlock", quax_builtin_unlock),
        row("quax", "wintop", err_builtin_win_top),
        row("quax", "write", quax_builtin_write),
        row("key", "add", key_builtin_add),
        row("key", "del", key_builtin_del),
        row("key", "find", key_builtin_find),
        row("key", "next", key_builtin_next),
        row("key", "prev", key_builtin_prev),
        row("kbd", "bye", kbd_builtin_bye),
        row("kbd", "get", kbd_builtin_get),
        row("kbd", "hit", kbd_builtin_hit),
        row("kbd", "got", kbd_builtin_got),
        row("kbd", "put", kbd_builtin_put),
        row("line", "del", line_builtin_del),
        row("line", "inp", line_builtin_inp),
        row("line", "ins", line_builtin_ins),
        row("line", "out", line_builtin_out),
        row("line", "rel", line_builtin_rel),
        row("magic", "print", win_builtin_magic),
        row("magic", "say", win_builtin_magic),
        row("mem", "ptr", element_quax_global),
        row("msg", "add", msg_builtin_add),
        row("method", "add", method_builtin_add),
        row("method", "arr", method_builtin_arr),
        row("method", "del", method_builtin_del),
        row("method", "find", method_builtin_find),
        row("move", "to", move_builtin_to),
        row("move", "by", move_builtin_by),
        row(nullptr, "new", stmt_builtin_new),
        row(nullptr, "null", stmt_builtin_null),
        row("num", "abs", num_builtin_abs),
        row("num", "exp", num_builtin_exp),
        row("num", "int", num_builtin_int),
        row("num", "log", num_builtin_log),
        row("num", "max", num_builtin_max),
        row("num", "min", num_builtin_min),
        row("num", "minmax", num_builtin_minmax),
        row("num", "pow", num_builtin_pow),
        row("num", "rand", num_builtin_rand),
        row("num", "sqrt", num_builtin_sqrt),
        row(nullptr, "ok", stmt_builtin_true),
        row("rep", "add", rep_builtin_add),
        row(nullptr, "return", stmt_builtin_return),
        row("rule", "add", rule_builtin_add),
        row("rule", "del", rule_builtin_del),
        row("rule", "find", rule_builtin_find),
        row("rule", "next", rule_builtin_next),
        row("rule", "prev", rule_builtin_prev),
        row("str", "aft", str_builtin_aft),
        row("str", "at", str_builtin_at),
        row("str", "atchar", str_builtin_atchar),
        row("str", "atcut", str_builtin_atcut),
        row("str", "atdel", str_builtin_atdel),
        row("str", "atput", str_builtin_atput),
        row("str", "atset", str_builtin_atset),
        row("str", "in", str_builtin_in),
        row("str", "ind", str_builtin_ind),
        row("str", "len", str_builtin_len),
        row("str", "npad", str_builtin_npad),
        row("str", "pad", str_builtin_pad),
        row("str", "print", str_builtin_print),
        row("str", "put", str_builtin_put),
        row("str", "putline", str_builtin_putline),
        row("str", "rpad", str_builtin_rpad),
        row("struct", "find", struct_builtin_find),
        row("struct", "next", struct_builtin_next),
        row("struct", "prev", struct_builtin_prev),
        row(nullptr, "switch", stmt_builtin_switch),
        row(nullptr, "case", stmt_builtin_case),
        row("text", "add", text_builtin_add),
        row("text", "at", text_builtin_at),
        row("text", "top", text_builtin_top),
        row("text", "bot", text_builtin_bot),
        row("text", "len", text_builtin_len),
        row("text", "next", text_builtin_next),
        row("text", "pos", text_builtin_pos),
        row("text", "prev", text_builtin_prev),
        row("text", "ptr", text_builtin_ptr),
        row("text", "wid", text_builtin_wid),
        row("time", "get", time_builtin_get),
        row("time", "set", time_builtin_set),
        row("time", "ticks", time_builtin_ticks),
        row("to", "ascii", to_builtin_ascii),
        row("to", "caps", to_builtin_caps),
        row("to", "char", to_builtin_char),
        row("to", "int", num_builtin_int),
        row("to", "lcs", to_builtin_lcs),
        row("to", "num", to_builtin_num),
        row("to", "str", to_builtin_str),
        row("to", "ucs", to_builtin_ucs),
        row("trace", "on", trace_builtin_on),
        row("trace", "off", trace_builtin_off),
        row("trace", "do", trace_builtin_do),
        row("trace", "end", trace_builtin_end),
        row("trace", "add", trace_builtin_add),
        row("trace", "del", trace_builtin_del),
        row(nullptr, "true", stmt_builtin_true),
        row(nullptr, "while", stmt_builtin_while),
        row(nullptr, "continue", stmt_builtin_continue),
        row(nullptr, "break", stmt_builtin_break),
        row("win", "add", win_builtin_add),
        row("win", "attr", win_builtin_attr),
        row("win", "block", win_builtin_block),
        row("win", "del", win_builtin_del),
        row("win", "dsp", win_builtin_dsp),
        row("win", "flrco", win_builtin_flrco),
        row("win", "magic", win_builtin_magic),
        row("win", "msg", win_builtin_msg),
        row("win", "ptr", win_builtin_ptr),
        row("win", "pause", win_builtin_pause),
        row("win", "repl", win_builtin_repl),
        row("win", "srch", win_builtin_srch),
        row("word", "at", word_builtin_at),
        row("word", "atcut", word_builtin_atcut),
        row("word", "atdel", word_builtin_atdel),
        row("word", "atput", word_builtin_atput),
        row("word", "in", word_builtin_in),
        row("word", "len", word_builtin_len),
        row("word", "type", word_builtin_type),
    };
    *n = sizeof rows / sizeof rows[0];
    return rows;
}

} // namespace

extern "C" void qinterpreterload() {
    // The core registers once, however often start-up runs.
    if (qdefined("module:quax")) return;
    for (const char* declaration : core_classes) define_class(declaration);
    size_t n;
    const core_row* rows = core_rows(&n);
    // A null class name in a row passes straight through and registers a classless word such as
    // "if" or "while".
    for (size_t i = 0; i < n; i++)
        define_function(rows[i].method, rows[i].count, rows[i].class_name, rows[i].handler);
}

// Weak: a translated program brings its own, which registers its classes and methods too.
extern "C" [[gnu::weak]] void qmethodload() {
    // Handler numbers are given in the order of these calls, so whatever the three modules
    // register comes before the core's rows. The run-once test inside qinterpreterload covers the
    // core only; the modules have to guard themselves.
    define_hotkey();
    define_editkey();
    define_debugger();
    qinterpreterload();
}
