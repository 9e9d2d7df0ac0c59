// The built-in table: registration, lookup by class, method and count, the two kinds of entries,
// and the method entries that cache what the data files hold.
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/runstate.h"
#include "core/value.h"
#include "lang/builtin.h"
#include "lang/parse.h"
#include "lang/text.h"
#include "lang/wordclass.h"
#include "tests/unit/in_memory.h"
#include "tests/unit/stored_methods.h"

namespace {

// Fixture that gives each test a loaded built-in table, an empty start for the cached entries and
// a selected job. The method-cache tests depend on the last part, because they write the file
// number straight through job_slot_current.
struct Builtins : InMemory {
    void SetUp() override {
        // gtest calls only the most derived SetUp, so the base one has to be called by hand, and
        // it goes first because the remaining steps build on it.
        InMemory::SetUp();
        cache_init();
        // This runs again before every test in the same process. That is harmless because a
        // repeated load leaves the number of built-ins unchanged, which TheCoreRegistersOnce
        // checks.
        qmethodload();
        job_select(0);
    }
};

// The count a lookup gives, or -1 when nothing is found.
int count_of(const char* class_name, const char* method) {
    // A miss is reported as -1 because 0 is a real count, as for quax:statusclear. A null class
    // name is passed on as null, not turned into a quax string, since null is how a classless word
    // is looked up.
    builtin_hit hit{};
    if (!builtin_lookup(class_name ? stoq(class_name) : nullptr, stoq(method), &hit)) return -1;
    return hit.count;
}

std::string line_text_of(quax* line) {
    // Both the record and its text are tested for null, since building a std::string from a null
    // pointer is undefined. A missing line therefore compares as empty and fails the expectation
    // instead of crashing the test.
    line_record* r = line_get(line);
    return r && line_text(r) ? line_text(r) : "";
}

// The rows mix upper and lower case to show that lookup ignores it, and repeat one method word
// under several classes to show that the class decides: print takes 2 arguments for str but 1 for
// bold.
TEST_F(Builtins, LookupGivesTheCountRegisteredForTheClass) {
    const struct {
        const char* class_name;
        const char* method;
        int count;
    } cases[] = {
        {"str", "print", 2},  {"Quax", "Print", 1}, {"CHAR", "PRINT", 2},  {"bold", "print", 1},
        {nullptr, "If", 0},   {nullptr, "IF", 0},   {nullptr, "for", 3},   {nullptr, "New", 0},
        {"rep", "add", 7},    {"arr", "pick", 7},   {"word", "AtDel", 3},  {"text", "add", 2},
        {"quax", "statusclear", 0}, {"Class", "Translate", 2},
        {nullptr, "print", -1},     // a classless lookup never finds a built-in of a class
        {"quax", "if", -1},         // nor the other way round
        {"class", "win", -1},       // «Class:Win» is no built-in, although the class win exists
        {"nosuch", "add", -1},      // a class name never interned
        {"str", "zzqqxy", -1},      // a method name never interned
    };
    // EXPECT lets the loop go on after a bad row, so one run reports all mismatches. A null class
    // is shown as empty in the message, so the first classless row reads ":If".
    for (const auto& c : cases)
        EXPECT_EQ(count_of(c.class_name, c.method), c.count)
            << (c.class_name ? c.class_name : "") << ":" << c.method;
}

// The whole core as the language knows it, in registration order: class (empty for a classless
// word), method as the texts write it, argument count.
struct core_entry {
    // Classless rows hold an empty string here, while count_of and handler_of expect null, so the
    // test converts before it looks a row up.
    const char* class_name;
    const char* method;
    int count;
};
// One line per class, as the table reads.
// clang-format off
const core_entry core_table[] = {
        {"Arr", "Ins", 3}, {"Arr", "Del", 3}, {"Arr", "Dir", 3}, {"Arr", "Len", 1},
        {"Arr", "Pick", 7}, {"Arr", "Printers", 0}, {"Arr", "Sort", 3},
        {"Bold", "Print", 1}, {"Bold", "Say", 1},
        {"Char", "Del", 1}, {"Char", "Get", 0}, {"Char", "Ins", 1}, {"Char", "Put", 1},
        {"Char", "Print", 2},
        {"Class", "At", 2}, {"Class", "AtPut", 3}, {"Class", "In", 2}, {"Class", "Read", 1},
        {"Class", "Translate", 2}, {"Class", "Write", 0},
        {"Event", "Add", 3}, {"Event", "Del", 1}, {"Event", "Do", 2},
        {"", "False", 0}, {"", "For", 3}, {"", "Step", 0}, {"", "Thru", 0}, {"", "To", 0},
        {"File", "Access", 2}, {"File", "Append", 1}, {"File", "Backup", 1}, {"File", "ChDir", 1},
        {"File", "Create", 1}, {"File", "Del", 1}, {"File", "Len", 1}, {"File", "Map", 5},
        {"File", "MoveTo", 3}, {"File", "Load", 1}, {"File", "Ok", 1}, {"File", "Print", 2},
        {"File", "Rename", 2}, {"File", "Read", 4}, {"File", "Write", 5}, {"File", "Save", 2},
        {"Flrco", "Print", 1}, {"Flrco", "Say", 1},
        {"", "Here", 0}, {"", "If", 0}, {"", "Else", 0},
        {"Quax", "Cls", 0}, {"Quax", "Del", 1}, {"Quax", "Do", 2}, {"Quax", "Dup", 1},
        {"Quax", "Exit", 3}, {"Quax", "File", 2}, {"Quax", "Flush", 1}, {"Quax", "Global", 0},
        {"Quax", "Lock", 1}, {"Quax", "Move", 3}, {"Quax", "Pack", 0}, {"Quax", "Print", 1},
        {"Quax", "Printer", 1}, {"Quax", "Ptr", 0}, {"Quax", "Rebuild", 0}, {"Quax", "Say", 1},
        {"Quax", "Show", 2}, {"Quax", "StackTop", 0}, {"Quax", "Status", 0},
        {"Quax", "StatusClear", 0}, {"Quax", "Sound", 2}, {"Quax", "System", 1},
        {"Quax", "Unlock", 1}, {"Quax", "WinTop", 0}, {"Quax", "Write", 1},
        {"Key", "Add", 1}, {"Key", "Del", 1}, {"Key", "Find", 1}, {"Key", "Next", 1},
        {"Key", "Prev", 1},
        {"Kbd", "Bye", 0}, {"Kbd", "Get", 1}, {"Kbd", "Hit", 0}, {"Kbd", "Got", 0},
        {"Kbd", "Put", 1},
        {"Line", "Del", 1}, {"Line", "Inp", 5}, {"Line", "Ins", 1}, {"Line", "Out", 5},
        {"Line", "Rel", 0},
        {"Magic", "Print", 1}, {"Magic", "Say", 1},
        {"Mem", "Ptr", 0},
        {"Msg", "Add", 0},
        {"Method", "Add", 1}, {"Method", "Arr", 1}, {"Method", "Del", 1}, {"Method", "Find", 2},
        {"Move", "To", 2}, {"Move", "By", 2},
        {"", "New", 0}, {"", "Null", 0},
        {"Num", "Abs", 1}, {"Num", "Exp", 1}, {"Num", "Int", 1}, {"Num", "Log", 1},
        {"Num", "Max", 2}, {"Num", "Min", 2}, {"Num", "MinMax", 3}, {"Num", "Pow", 2},
        {"Num", "Rand", 2}, {"Num", "Sqrt", 1},
        {"", "Ok", 0},
        {"Rep", "Add", 7},
        {"", "Return", 0},
        {"Rule", "Add", 1}, {"Rule", "Del", 1}, {"Rule", "Find", 1}, {"Rule", "Next", 1},
        {"Rule", "Prev", 1},
        {"Str", "Aft", 2}, {"Str", "At", 3}, {"Str", "AtChar", 2}, {"Str", "AtCut", 2},
        {"Str", "AtDel", 3}, {"Str", "AtPut", 3}, {"Str", "AtSet", 4}, {"Str", "In", 2},
        {"Str", "Ind", 1}, {"Str", "Len", 1}, {"Str", "NPad", 2}, {"Str", "Pad", 2},
        {"Str", "Print", 2}, {"Str", "Put", 1}, {"Str", "PutLine", 1}, {"Str", "RPad", 2},
        {"Struct", "Find", 3}, {"Struct", "Next", 3}, {"Struct", "Prev", 3},
        {"", "Switch", 0}, {"", "Case", 0},
        {"Text", "Add", 2}, {"Text", "At", 2}, {"Text", "Top", 1}, {"Text", "Bot", 1},
        {"Text", "Len", 1}, {"Text", "Next", 1}, {"Text", "Pos", 1}, {"Text", "Prev", 1},
        {"Text", "Ptr", 1}, {"Text", "Wid", 1},
        {"Time", "Get", 1}, {"Time", "Set", 1}, {"Time", "Ticks", 0},
        {"To", "Ascii", 1}, {"To", "Caps", 1}, {"To", "Char", 1}, {"To", "Int", 1},
        {"To", "Lcs", 1}, {"To", "Num", 2}, {"To", "Str", 4}, {"To", "Ucs", 1},
        {"Trace", "On", 0}, {"Trace", "Off", 0}, {"Trace", "Do", 0}, {"Trace", "End", 0},
        {"Trace", "Add", 1}, {"Trace", "Del", 1},
        {"", "True", 0}, {"", "While", 0}, {"", "Continue", 0}, {"", "Break", 0},
        {"Win", "Add", 0}, {"Win", "Attr", 1}, {"Win", "Block", 2}, {"Win", "Del", 0},
        {"Win", "Dsp", 0}, {"Win", "Flrco", 1}, {"Win", "Magic", 1}, {"Win", "Msg", 1},
        {"Win", "Ptr", 0}, {"Win", "Pause", 1}, {"Win", "Repl", 3}, {"Win", "Srch", 2},
        {"Word", "At", 2}, {"Word", "AtCut", 2}, {"Word", "AtDel", 3}, {"Word", "AtPut", 3},
        {"Word", "In", 2}, {"Word", "Len", 1}, {"Word", "Type", 2},
};
// clang-format on

std::string lower(std::string s) {
    // Only ASCII capitals move, by 32, so 'A' (65) becomes 'a' (97) and the colon stays as it is.
    // The string is taken by value, so the caller's copy is untouched.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The row order of core_table is part of the check: row i must carry the number that follows the
// modules and the i rows before it. A new core built-in needs its row at the matching place and a
// new total in the three uses of 190.
TEST_F(Builtins, EveryCoreBuiltInIsRegisteredInOrderWithItsCount) {
    ASSERT_EQ(std::size(core_table), 190u);
    // The language-written modules register first, the hot keys leading; the core comes last.
    ASSERT_GE(builtin_count(), 190u);
    // The subtraction is unsigned and would wrap to a huge number if fewer than 190 were
    // registered, which the assertion above rules out. With 200 registered it gives 10, so the
    // first core row has number 11.
    const uint32_t modules = builtin_count() - 190u;
    // Without modules, number 1 belongs to the first core row, so the hot key name can only be
    // expected when there are some.
    if (modules) {
        EXPECT_STREQ(builtin_name(1), "hotkey:alt_f12_key");
    }
    for (size_t i = 0; i < std::size(core_table); i++) {
        const core_entry& c = core_table[i];
        // Registered names are lower case with a colon between class and method. A classless word
        // keeps the colon, so For becomes ":for".
        const std::string name = lower(std::string(c.class_name) + ":" + c.method);
        // Numbers start at 1 while i starts at 0, hence the added 1. With no modules, row 0 is
        // number 1, "arr:ins".
        EXPECT_EQ(builtin_name(static_cast<uint32_t>(modules + i + 1)), name) << i;
        EXPECT_EQ(count_of(*c.class_name ? c.class_name : nullptr, c.method), c.count) << name;
    }
}

// The handler a lookup finds, or null.
builtin_handler handler_of(const char* class_name, const char* method) {
    builtin_hit hit{};
    return builtin_lookup(class_name ? stoq(class_name) : nullptr, stoq(method), &hit) ? hit.handler
                                                                                       : nullptr;
}

// Sharing is tested by comparing handler pointers: the first name of each group is the reference
// for the others. The names in a group also have the same argument count in core_table.
TEST_F(Builtins, SevenHandlersServeSeveralNames) {
    const std::vector<std::vector<std::pair<const char*, const char*>>> shared = {
        {{"bold", "print"}, {"bold", "say"}, {"win", "attr"}},
        {{"flrco", "print"}, {"flrco", "say"}, {"win", "flrco"}},
        {{"magic", "print"}, {"magic", "say"}, {"win", "magic"}},
        {{"quax", "global"}, {"mem", "ptr"}},
        {{"num", "int"}, {"to", "int"}},
        {{nullptr, "false"}, {nullptr, "null"}},
        {{nullptr, "ok"}, {nullptr, "true"}},
    };
    for (const auto& names : shared) {
        builtin_handler first = handler_of(names[0].first, names[0].second);
        // Without this check a group whose names were all missing would pass, since null equals
        // null.
        ASSERT_NE(first, nullptr) << names[0].second;
        for (const auto& [c, m] : names)
            EXPECT_EQ(handler_of(c, m), first) << m;
    }
    // Both take 2 arguments and share the method word, yet each class has its own handler.
    EXPECT_NE(handler_of("str", "print"), handler_of("char", "print"));
}

TEST_F(Builtins, TheCoreRegistersOnce) {
    const uint32_t registered = builtin_count();
    // The first question answers 0 and the second 1, so asking also records the name. The name
    // used here must therefore be one that nothing has asked about before.
    EXPECT_EQ(qdefined("module:zzhotkey"), 0);
    EXPECT_EQ(qdefined("module:zzhotkey"), 1);
    // The fixture has already loaded everything once, so this is at least the second load and must
    // add nothing.
    qmethodload();
    EXPECT_EQ(builtin_count(), registered) << "the modules and the core, each once";
}

TEST_F(Builtins, AHandlerRunsWithItsArguments) {
    builtin_hit hit{};
    ASSERT_TRUE(builtin_lookup(stoq("word"), stoq("len"), &hit));
    // Handlers are kept under one common function pointer type, so the real function is cast to it
    // before the two are compared.
    EXPECT_EQ(hit.handler, reinterpret_cast<builtin_handler>(word_builtin_len));
    EXPECT_STREQ(builtin_name(hit.number), "word:len");
    // The number found by name must lead back to the same entry, with the same handler and count.
    builtin_hit again{};
    ASSERT_TRUE(builtin_from_number(hit.number, &again));
    EXPECT_EQ(again.handler, hit.handler);
    EXPECT_EQ(again.count, 1);
    // Number 0 is never a built-in, as numbering starts at 1.
    EXPECT_FALSE(builtin_from_number(0, &again));
    quax* args[] = {stoq("a b c")};
    EXPECT_EQ(q_int(builtin_call(&hit, args, 1)), 3);
    // Missing arguments reach the handler as null.
    EXPECT_EQ(builtin_call(&hit, args, 0), nullptr);
}

TEST_F(Builtins, AHandlerNotBuiltYetNamesItsBuiltIn) {
    // Every built-in has its handler now; the stand-in of one still to come answers like this.
    EXPECT_EQ(builtin_pending("Win:Srch"), nullptr);
    // The error is left in global state, so it is read straight after the call. Only the
    // built-in's name is looked for in the message, which leaves the rest of its wording free.
    EXPECT_EQ(err_number, 712);
    EXPECT_NE(std::string(err_message).find("Win:Srch"), std::string::npos) << err_message;
}

TEST_F(Builtins, DeclaredClassesAndBuiltInsNeverMeet) {
    // The class «at» and the built-in Class:At share their class and method words.
    define_class("class:at first second");
    // The class is found by a differently cased name, and what comes back is its whole declaration
    // line.
    quax* line = class_find_declared(stoq("AT"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line_text_of(line), "class:at first second");
    EXPECT_EQ(count_of("class", "at"), 2);
    builtin_hit hit{};
    ASSERT_TRUE(builtin_lookup(stoq("class"), stoq("at"), &hit));
    EXPECT_EQ(hit.handler, reinterpret_cast<builtin_handler>(class_builtin_at));

    // This test does not define win, so its declaration comes from what the fixture loaded.
    EXPECT_EQ(line_text_of(class_find_declared(stoq("Win"))),
              "class:win title parent:winpos parent:wininp text type level magic flrco attr msg");
    EXPECT_EQ(class_find_declared(stoq("print")), nullptr) << "a method name is no class";
    EXPECT_EQ(class_find_declared(stoq("zzneverclass")), nullptr);
}

TEST_F(Builtins, AMissingMethodIsSearchedOnceUntilTheIndexChanges) {
    // A nonzero file number is needed, because with file 0 no search takes place and the counts
    // below would stay at 0.
    job_slot_current->file_number = 2;
    // stored_methods and searched are shared between tests, so both are emptied first. The first
    // holds what a search can find, the second gains an entry for each search made.
    stored_methods.clear();
    searched.clear();
    EXPECT_EQ(method_lookup(stoq("Shop"), stoq("Open")), nullptr);
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), nullptr);
    EXPECT_EQ(searched.size(), 1u) << "the miss is remembered";

    // Method:Add stores the method and tells the table: the remembered miss is forgotten.
    quax* text = text_append_line("shop:open", nullptr);
    // The key is in lower case, and lookups spelled "SHOP" still reach it.
    stored_methods[{"shop", "open"}] = text;
    // This must follow the change to the stored methods. Without it the remembered miss would keep
    // answering null.
    method_forget_cached();
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), text);
    EXPECT_EQ(method_lookup(stoq("SHOP"), stoq("open")), text);
    // One search for the first miss and one after the forgetting; the "SHOP" lookup was answered
    // from the cache.
    EXPECT_EQ(searched.size(), 2u);

    // Method:Del: the deleted method no longer runs.
    stored_methods.clear();
    // A found method is cached as well, so without this call the lookup would still return the
    // deleted text.
    method_forget_cached();
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), nullptr);

    // Another file has its own entries; file 0 (no data file) searches nothing.
    stored_methods[{"shop", "open"}] = text;
    // File 2 has just remembered a miss for this method, yet file 3 finds it, so entries are kept
    // apart by file number.
    job_slot_current->file_number = 3;
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), text);
    // The method is still stored at this point, so the null for file 0 comes from the file number
    // and not from an empty store.
    const size_t searches = searched.size();
    job_slot_current->file_number = 0;
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), nullptr);
    EXPECT_EQ(searched.size(), searches);
    // Forgetting methods keeps the built-ins and the classes.
    method_forget_cached();
    EXPECT_EQ(count_of("str", "print"), 2);
    EXPECT_NE(class_find_declared(stoq("winpos")), nullptr);
}

TEST_F(Builtins, AFlushDropsMethodEntriesAndKeepsTheTable) {
    job_slot_current->file_number = 2;
    stored_methods.clear();
    // A method entry of the same class and method words as a built-in answers no built-in lookup.
    EXPECT_EQ(method_lookup(stoq("quax"), stoq("flush")), nullptr);
    EXPECT_EQ(count_of("quax", "flush"), 1);
    // The log is emptied after the first miss, so the 0 below shows that the repeated lookup made
    // no search.
    searched.clear();
    EXPECT_EQ(method_lookup(stoq("quax"), stoq("flush")), nullptr);
    EXPECT_EQ(searched.size(), 0u);
    mem_flush('r');
    EXPECT_EQ(method_lookup(stoq("quax"), stoq("flush")), nullptr);
    EXPECT_EQ(searched.size(), 1u) << "the flush dropped the remembered miss";
    // The count is still 1 although a method entry for the same two words was dropped and made
    // again, so the two kinds of entries do not disturb each other. The next lines check the same
    // survival for a classless word and a declared class.
    EXPECT_EQ(count_of("quax", "flush"), 1);
    EXPECT_EQ(count_of(nullptr, "while"), 0);
    EXPECT_NE(class_find_declared(stoq("wininp")), nullptr);
}

} // namespace
