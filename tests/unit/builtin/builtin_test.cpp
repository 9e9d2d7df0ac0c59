// The built-in table: registration, lookup by class, method and count, the two kinds of entries,
// and the method entries that cache what the data files hold.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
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

// The method index of the data files, as this test fills it: (class, method) → text. Stands in
// for the store's lookup of stored method texts.
static std::map<std::pair<std::string, std::string>, quax*> stored_methods;
static int index_searches = 0;
quax* method_store_find(quax* class_value, quax* method_value) {
    index_searches++;
    auto it = stored_methods.find({qtos(class_value), qtos(method_value)});
    return it == stored_methods.end() ? nullptr : it->second;
}

namespace {

struct Builtins : InMemory {
    void SetUp() override {
        InMemory::SetUp();
        cache_init();
        qmethodload();
        job_select(0);
    }
};

// The count a lookup gives, or -1 when nothing is found.
int count_of(const char* class_name, const char* method) {
    builtin_hit hit{};
    if (!builtin_lookup(class_name ? stoq(class_name) : nullptr, stoq(method), &hit)) return -1;
    return hit.count;
}

std::string line_text_of(quax* line) {
    line_record* r = line_get(line);
    return r && line_text(r) ? line_text(r) : "";
}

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
    for (const auto& c : cases)
        EXPECT_EQ(count_of(c.class_name, c.method), c.count)
            << (c.class_name ? c.class_name : "") << ":" << c.method;
}

TEST_F(Builtins, TheCoreRegistersOnce) {
    EXPECT_EQ(builtin_count(), 190u);
    EXPECT_EQ(qdefined("module:zzhotkey"), 0);
    EXPECT_EQ(qdefined("module:zzhotkey"), 1);
    qmethodload();
    EXPECT_EQ(builtin_count(), 190u);
}

TEST_F(Builtins, AHandlerRunsWithItsArguments) {
    builtin_hit hit{};
    ASSERT_TRUE(builtin_lookup(stoq("word"), stoq("len"), &hit));
    EXPECT_EQ(hit.handler, reinterpret_cast<builtin_handler>(word_builtin_len));
    EXPECT_STREQ(builtin_name(hit.number), "word:len");
    builtin_hit again{};
    ASSERT_TRUE(builtin_from_number(hit.number, &again));
    EXPECT_EQ(again.handler, hit.handler);
    EXPECT_EQ(again.count, 1);
    EXPECT_FALSE(builtin_from_number(0, &again));
    quax* args[] = {stoq("a b c")};
    EXPECT_EQ(q_int(builtin_call(&hit, args, 1)), 3);
    // Missing arguments reach the handler as null.
    EXPECT_EQ(builtin_call(&hit, args, 0), nullptr);
}

TEST_F(Builtins, AHandlerNotBuiltYetNamesItsBuiltIn) {
    builtin_hit hit{};
    ASSERT_TRUE(builtin_lookup(stoq("arr"), stoq("len"), &hit));
    quax* args[] = {stoq("x")};
    EXPECT_EQ(builtin_call(&hit, args, 1), nullptr);
    EXPECT_EQ(err_number, 712);
    EXPECT_NE(std::string(err_message).find("Arr:Len"), std::string::npos) << err_message;
}

TEST_F(Builtins, DeclaredClassesAndBuiltInsNeverMeet) {
    // The class «at» and the built-in Class:At share their class and method words.
    define_class("class:at first second");
    quax* line = class_find_declared(stoq("AT"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line_text_of(line), "class:at first second");
    EXPECT_EQ(count_of("class", "at"), 2);
    builtin_hit hit{};
    ASSERT_TRUE(builtin_lookup(stoq("class"), stoq("at"), &hit));
    EXPECT_EQ(hit.handler, reinterpret_cast<builtin_handler>(class_builtin_at));

    EXPECT_EQ(line_text_of(class_find_declared(stoq("Win"))),
              "class:win title parent:winpos parent:wininp text type level magic flrco attr msg");
    EXPECT_EQ(class_find_declared(stoq("print")), nullptr) << "a method name is no class";
    EXPECT_EQ(class_find_declared(stoq("zzneverclass")), nullptr);
}

TEST_F(Builtins, AMissingMethodIsSearchedOnceUntilTheIndexChanges) {
    job_slot_current->file_number = 2;
    stored_methods.clear();
    index_searches = 0;
    EXPECT_EQ(method_lookup(stoq("Shop"), stoq("Open")), nullptr);
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), nullptr);
    EXPECT_EQ(index_searches, 1) << "the miss is remembered";

    // Method:Add stores the method and tells the table: the remembered miss is forgotten.
    quax* text = text_append_line("shop:open", nullptr);
    stored_methods[{"shop", "open"}] = text;
    method_forget_cached();
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), text);
    EXPECT_EQ(method_lookup(stoq("SHOP"), stoq("open")), text);
    EXPECT_EQ(index_searches, 2);

    // Method:Del: the deleted method no longer runs.
    stored_methods.clear();
    method_forget_cached();
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), nullptr);

    // Another file has its own entries; file 0 (no data file) searches nothing.
    stored_methods[{"shop", "open"}] = text;
    job_slot_current->file_number = 3;
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), text);
    const int searches = index_searches;
    job_slot_current->file_number = 0;
    EXPECT_EQ(method_lookup(stoq("shop"), stoq("open")), nullptr);
    EXPECT_EQ(index_searches, searches);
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
    index_searches = 0;
    EXPECT_EQ(method_lookup(stoq("quax"), stoq("flush")), nullptr);
    EXPECT_EQ(index_searches, 0);
    mem_flush('r');
    EXPECT_EQ(method_lookup(stoq("quax"), stoq("flush")), nullptr);
    EXPECT_EQ(index_searches, 1) << "the flush dropped the remembered miss";
    EXPECT_EQ(count_of("quax", "flush"), 1);
    EXPECT_EQ(count_of(nullptr, "while"), 0);
    EXPECT_NE(class_find_declared(stoq("wininp")), nullptr);
}

} // namespace
