// Classes and method lookup through parents, element access, Quax:Move, the global structure and
// the Word and Class built-ins, on small lines and structures held in memory.
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/store_stub.h"
#include "core/value.h"
#include "lang/builtin.h"
#include "lang/class.h"
#include "lang/element.h"
#include "lang/parse.h"
#include "lang/text.h"
#include "lang/wordclass.h"
#include "tests/unit/in_memory.h"
#include "tests/unit/stored_methods.h"

namespace {

// The fake method store and its search log are shared by the whole process, so SetUp empties them
// before each test. The record files are different: they stay open from one test to the next, and
// rec_file_counter tells whether they were opened already.
struct Classes : InMemory {
    void SetUp() override {
        InMemory::SetUp();
        cache_init();
        qmethodload();
        job_select(0);
        // Two record files (numbered as at start-up: the swap file 1, a data file 2) in a scratch
        // directory of this process: the store writes the names and values it is given to them.
        if (rec_file_counter() < 2) {
            // The static runs the lambda once, giving both files the same directory. mkdtemp
            // writes the final name into its argument, hence a writable array and not a string
            // literal; if it fails, /tmp itself is used.
            static const std::string dir = [] {
                char templ[] = "/tmp/quaxclsXXXXXX";
                return std::string(mkdtemp(templ) ? templ : "/tmp");
            }();
            rec_use_file(0, false, (dir + "/CLSWAP.QAX").c_str());
            rec_use_file(0, false, (dir + "/CLDATA.QAX").c_str());
        }
        // Number 2 is the data file, the second one opened above. Swapping those two calls would
        // point this job at the swap file.
        job_slot_current->file_number = 2;
        // Emptying the store is not enough on its own: a method found by an earlier test could
        // still be answered from the caches, so these are dropped as well.
        stored_methods.clear();
        searched.clear();
        method_forget_cached();
        class_clear_cache();
    }
};

// A missing record or text comes back as an empty string, because building a std::string from a
// null pointer is undefined.
std::string text_of(quax* line) {
    line_record* r = line_get(line);
    return r && line_text(r) ? line_text(r) : "";
}
// Null gets a text of its own, so that a failed comparison, or a list from words_of, tells an
// absent value from an empty one.
std::string str(quax* v) { return v && qtos(v) ? qtos(v) : "<null>"; }

// A structure of the class with the given elements (name, value).
quax* structure(const char* class_name,
                std::initializer_list<std::pair<const char*, quax*>> elements = {}) {
    quax* s = store_new_record(4, 0, "test", nullptr, nullptr);
    line_record* r = line_get(s);
    // Entry 0 holds the class name and the elements follow it, so a structure with three elements
    // has a count of 4. The count must be set to 1 before the first element is put, or that entry
    // would not be counted.
    quaxcpy(&line_entries(r)[0].name, stoq(class_name));
    r->count = 1;
    for (auto& [name, value] : elements) class_put_value(value, name, s);
    return s;
}
uint16_t count_of(quax* rec) { return line_get(rec)->count; }

TEST_F(Classes, ClassesAreFoundByNameWithoutRegardToCase) {
    // The default class is represented by a word value, not by a class line as the others are.
    EXPECT_EQ(class_find(0, stoq("QUAX")), val_word(std_quax));
    // rfind with position 0 is a prefix test: it gives 0 only when the text starts with these
    // words, whatever follows them.
    EXPECT_EQ(text_of(class_find(0, stoq("WinPos"))).rfind("class:winpos row col", 0), 0u);
    // A class defined only in a data file: its class line is the method of the class "class".
    quax* shop = text_append_line("class:shop owner till", nullptr);
    stored_methods[{"class", "shop"}] = shop;
    EXPECT_EQ(class_find(0, stoq("Shop")), shop);
    // A first argument of 1 makes a miss silent, while 0 reports 708. The silent call has to come
    // first, since the check for error 0 would fail after the other.
    EXPECT_EQ(class_find(1, stoq("nowhere")), nullptr);
    EXPECT_EQ(err_number, 0);
    EXPECT_EQ(class_find(0, stoq("nowhere")), nullptr);
    EXPECT_EQ(err_number, 708);
}

TEST_F(Classes, ElementsBelongThroughParents) {
    // The misses are close to hits: a class name, the word parent itself, and row with one letter
    // more. So neither a class name nor a matching beginning counts as an element.
    quax* win = class_find(0, stoq("win"));
    const struct {
        const char* element;
        int has;
    } cases[] = {{"title", 1}, {"CURROW", 1}, {"idle", 1}, {"winpos", 0}, {"parent", 0},
                 {"rowx", 0}};
    for (const auto& c : cases) EXPECT_EQ(class_has_element(nullptr, stoq(c.element), win), c.has) << c.element;
    EXPECT_EQ(class_has_element(nullptr, stoq("anything"), val_word(std_quax)), 1);

    // The declared class of an element is its class part.
    define_class("class:frame winpos:corner size | comment:words");
    quax* frame = class_find(0, stoq("frame"));
    quax out{};
    // The first argument receives the declared class when the element is found; callers that want
    // only the yes or no pass null.
    EXPECT_EQ(class_has_element(&out, stoq("corner"), frame), 1);
    EXPECT_EQ(str(&out), "winpos");
    EXPECT_EQ(class_has_element(nullptr, stoq("comment"), frame), 0) << "'|' ends the scan";
}

TEST_F(Classes, ParentCyclesEndAsNotFound) {
    // One class is its own parent, and two are parents of each other. Names declared on the cycle
    // must still be found (b is one step away from ping), while y and c, declared nowhere, must
    // end the walk and not go round forever.
    define_class("class:selfish parent:selfish x");
    define_class("class:ping parent:pong a");
    define_class("class:pong parent:ping b");
    EXPECT_EQ(class_has_element(nullptr, stoq("x"), class_find(0, stoq("selfish"))), 1);
    EXPECT_EQ(class_has_element(nullptr, stoq("y"), class_find(0, stoq("selfish"))), 0);
    EXPECT_EQ(class_has_element(nullptr, stoq("b"), class_find(0, stoq("ping"))), 1);
    EXPECT_EQ(class_has_element(nullptr, stoq("c"), class_find(0, stoq("ping"))), 0);
    EXPECT_EQ(method_find(stoq("ping"), stoq("fly")), nullptr);
    EXPECT_EQ(method_find(stoq("selfish"), stoq("fly")), nullptr);
}

TEST_F(Classes, MethodsAreFoundThroughParentsBreadthThenDepth) {
    define_class("class:kid parent:mom parent:dad");
    define_class("class:mom parent:gran");
    define_class("class:dad");
    define_class("class:gran");
    quax* walk = text_append_line("dad:walk", nullptr);
    quax* knit = text_append_line("gran:knit", nullptr);
    quax* play = text_append_line("kid:play", nullptr);
    stored_methods[{"dad", "walk"}] = walk;
    stored_methods[{"gran", "knit"}] = knit;
    stored_methods[{"kid", "play"}] = play;

    EXPECT_EQ(method_find(stoq("Kid"), stoq("PLAY")), play);
    EXPECT_EQ(method_find(stoq("kid"), stoq("walk")), walk);
    // The log is emptied so that it shows this lookup alone, and knit has not been asked for
    // before, so no remembered answer can shorten the search.
    searched.clear();
    EXPECT_EQ(method_find(stoq("kid"), stoq("knit")), knit);
    // Both direct parents are asked before the grandparent. Going depth first would give kid, mom,
    // gran, dad instead.
    EXPECT_EQ(searched, (std::vector<std::string>{"kid", "mom", "dad", "gran"}));
    EXPECT_EQ(method_find(stoq("kid"), stoq("fly")), nullptr);
    // Without a class only the default class is asked.
    stored_methods[{"quax", "fly"}] = walk;
    EXPECT_EQ(method_find(nullptr, stoq("fly")), walk);
}

TEST_F(Classes, StrictAccessTakesOnlyDeclaredElements) {
    quax* pos = structure("winpos");
    // qputqptr is the strict way in: winpos does not declare title, so the value is refused with
    // an error and the count stays at 1, the class entry.
    qputqptr(pos, "title", stoq("x"));
    EXPECT_EQ(err_number, 20707);
    EXPECT_NE(std::string(err_message).find("title is not a member of Class winpos"),
              std::string::npos)
        << err_message;
    EXPECT_EQ(count_of(pos), 1) << "nothing stored";
    // Cleared here so that the check for error 0 further down covers every step in between.
    err_clear();

    EXPECT_EQ(qgetqptr(pos, "Row"), nullptr);
    EXPECT_EQ(count_of(pos), 2) << "a declared element is appended when read";
    // The read above already appended an empty entry for Row. This store must find it despite the
    // other case and fill it, so the count stays at 2.
    qputqptr(pos, "ROW", itoq(5));
    EXPECT_EQ(q_int(qgetqptr(pos, "row")), 5);
    EXPECT_EQ(class_get_int(pos, "row"), 5);
    EXPECT_EQ(count_of(pos), 2);

    // Outside strict mode any name is accepted, and a missing one reads as null.
    class_put_value(stoq("x"), "title", pos);
    EXPECT_EQ(str(class_get_value(pos, "TITLE")), "x");
    // Unlike the strict read, this one appends nothing for a missing name: the count is 3 from the
    // class entry, row and title.
    EXPECT_EQ(class_get_value(pos, "missing"), nullptr);
    EXPECT_EQ(class_get_string(pos, "missing"), nullptr);
    EXPECT_EQ(count_of(pos), 3);
    EXPECT_EQ(err_number, 0);

    // The default class takes every name, also in strict mode.
    quax* any = structure("quax");
    qputqptr(any, "whatever", itoq(1));
    EXPECT_EQ(q_int(qgetqptr(any, "whatever")), 1);
}

TEST_F(Classes, StoringFillsAnEmptySlotAndMarksFrames) {
    quax* s = structure("quax");
    line_record* r = line_get(s);
    // Raising the count by hand exposes an entry without name or value. The store must use it
    // before appending, so the count stays at 2.
    r->count = 2; // one element slot, empty
    class_put_value(itoq(7), "n", s);
    EXPECT_EQ(count_of(s), 2);
    EXPECT_EQ(class_get_int(s, "n"), 7);

    r->flags |= LR_FRAME;
    class_put_value(itoq(8), "n", s);
    // The error does not mean that nothing was written: 7 has become 8 although 705 was raised.
    // Code that relies on err_number here must know that.
    EXPECT_EQ(err_number, 705);
    EXPECT_EQ(class_get_int(s, "n"), 8) << "stored all the same";
}

TEST_F(Classes, AFullStructureTakesNoMoreElements) {
    quax* s = structure("quax");
    // 255 elements and the class entry make 256 entries, the most a structure holds. One more name
    // raises 334 and leaves the count and the last element as they were.
    for (int i = 1; i < 256; i++) class_put_int(static_cast<int16_t>(i), ("e" + std::to_string(i)).c_str(), s);
    EXPECT_EQ(count_of(s), 256);
    EXPECT_EQ(err_number, 0);
    class_put_int(1, "one_more", s);
    EXPECT_EQ(err_number, 334);
    EXPECT_EQ(count_of(s), 256);
    EXPECT_EQ(class_get_int(s, "e255"), 255);
}

TEST_F(Classes, TheGlobalStructureIsMadeOnceAndTakesAnyMember) {
    quax* g = element_quax_global();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(element_quax_global(), g);
    builtin_hit hit{};
    ASSERT_TRUE(builtin_lookup(stoq("mem"), stoq("ptr"), &hit));
    // The built-in hands out the very structure that the C++ side uses, so both see the same
    // members.
    EXPECT_EQ(builtin_call(&hit, nullptr, 0), g);
    EXPECT_TRUE(g->kind & QK_PERMANENT);

    global_set_text("args", "-x project");
    global_set_text("path", "C:\\WORK");
    global_set_text("debugfile", "SHOP");
    global_set_int("debugmode", 2);
    EXPECT_EQ(str(global_get("args")), "-x project");
    EXPECT_EQ(str(global_get("PATH")), "C:\\WORK");
    EXPECT_EQ(str(global_get("debugfile")), "SHOP");
    EXPECT_EQ(q_int(global_get("debugmode")), 2);
    EXPECT_EQ(q_int(qgetqptr(g, "debugmode")), 2) << "strict mode accepts the default class";
    // It lives for the whole run: a memory flush keeps it and its members.
    mem_flush('r');
    EXPECT_EQ(element_quax_global(), g);
    EXPECT_EQ(str(global_get("path")), "C:\\WORK");
    // Storing a null text makes the member read as null, not as an empty text.
    global_set_text("debugfile", nullptr);
    EXPECT_EQ(global_get("debugfile"), nullptr);
}

TEST_F(Classes, MoveClearsOrCopiesByClass) {
    // A null source empties the destination; with a class only that class's elements.
    quax* w = structure("win", {{"title", stoq("T")}, {"row", itoq(3)}});
    // row is declared by winpos and is emptied; title is not, and survives. The second call names
    // no class and leaves just the class entry, a count of 1.
    EXPECT_EQ(element_quax_move(nullptr, w, stoq("WinPos")), val_true());
    EXPECT_EQ(str(class_get_value(w, "title")), "T");
    EXPECT_EQ(class_get_value(w, "row"), nullptr);
    EXPECT_EQ(element_quax_move(nullptr, w, nullptr), val_true());
    EXPECT_EQ(count_of(w), 1);

    quax* from = structure("win", {{"title", stoq("T")}, {"row", itoq(3)}, {"idle", stoq("i")}});
    quax* whole = structure("win");
    EXPECT_EQ(element_quax_move(from, whole, nullptr), val_true());
    // The class entry plus title, row and idle.
    EXPECT_EQ(count_of(whole), 4);
    EXPECT_EQ(str(class_get_value(whole, "idle")), "i");
    quax* part = structure("win");
    EXPECT_EQ(element_quax_move(from, part, stoq("winpos")), val_true());
    EXPECT_EQ(class_get_int(part, "row"), 3);
    EXPECT_EQ(class_get_value(part, "title"), nullptr);
    EXPECT_EQ(class_get_value(part, "idle"), nullptr);
}

TEST_F(Classes, MoveRefusesTextLinesAndFramesAsDestination) {
    quax* from = structure("quax", {{"a", itoq(1)}});
    quax* text = text_append_line("one two", nullptr);
    quax* frame = structure("quax", {{"method", itoq(9)}});
    line_get(frame)->flags |= LR_FRAME;
    // Parsed before the loop, so that the count and flags compared below belong to a line whose
    // words are already split, and a parse halfway cannot look like a change.
    word_ensure_parsed(text);
    // Neither copying elements onto them nor clearing them (a null source) touches them.
    for (quax* source : {from, static_cast<quax*>(nullptr)})
        for (quax* to : {text, frame}) {
            // Cleared in each of the four rounds, so that every refusal has to raise its own 702.
            err_clear();
            const uint16_t count = count_of(to);
            const uint16_t flags = line_get(to)->flags;
            EXPECT_EQ(element_quax_move(source, to, nullptr), nullptr);
            EXPECT_EQ(err_number, 702);
            EXPECT_EQ(std::string(err_message).rfind("Unable to move", 0), 0u) << err_message;
            EXPECT_EQ(count_of(to), count);
            EXPECT_EQ(line_get(to)->flags, flags);
            // struct_move takes the destination first, the reverse of element_quax_move, and
            // reports refusal as 0.
            EXPECT_EQ(struct_move(to, source, nullptr), 0);
            EXPECT_EQ(count_of(to), count);
        }
    EXPECT_EQ(str(word_get(1, 'v', text)), "two");
    EXPECT_EQ(class_get_int(frame, "method"), 9);
    EXPECT_EQ(text_of(text), "one two");
    // Nor is a text line or a frame a source of elements.
    err_clear();
    EXPECT_EQ(element_quax_move(text, structure("quax"), nullptr), nullptr);
    EXPECT_EQ(err_number, 702);
}

TEST_F(Classes, MoveBetweenTwoTextsMovesTheLines) {
    quax* from = text_append_line("one", nullptr);
    text_append_line("two", from);
    quax* to = text_append_line("old first", nullptr);
    text_append_line("old second", to);
    text_append_line("old third", to);
    // Two lines are moved onto three. The destination's first line remains the handle of the text,
    // which is why the walk below can start at it and read "one".
    ASSERT_EQ(element_quax_move(from, to, nullptr), val_true());
    std::vector<std::string> lines;
    for (quax* l = to; l; l = text_get_next(l)) lines.push_back(text_of(l));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"})) << "the old third line is dropped";
    EXPECT_EQ(err_number, 0);
}

TEST_F(Classes, AWholeCopySharesNoMemberThatFreeingWouldTake) {
    quax* inner = structure("quax", {{"deep", itoq(4)}});
    const std::string long_text = "a text longer than eight bytes";
    // A long text of the structure's own, and one that the string cache holds (and keeps).
    quax* own = val_alloc(static_cast<uint8_t>(long_text.size() + 1), QK_TEXT | QK_INDIRECT,
                          "own text", long_text.c_str());
    quax* from = structure("quax", {{"inner", inner}, {"words", own}, {"shared", stoq(long_text.c_str())}});
    quax* to = structure("quax");
    ASSERT_EQ(element_quax_move(from, to, nullptr), val_true());
    quax* copy = class_get_value(to, "inner");
    ASSERT_NE(copy, nullptr);
    // The nested structure is copied with its elements into a line of its own, not shared by
    // reference.
    EXPECT_NE(line_value(copy), line_value(inner));
    EXPECT_EQ(class_get_int(copy, "deep"), 4);
    EXPECT_EQ(str(class_get_value(to, "words")), long_text);
    // Entry 0 is the class name, so words is entry 2 and shared is entry 3. The owned text must
    // have a second address; the cached one may keep the same address, since neither structure
    // owns it.
    word_entry* copied = line_entries(line_get(to));
    word_entry* original = line_entries(line_get(from));
    EXPECT_NE(q_far(&copied[2].value), q_far(&original[2].value));
    EXPECT_EQ(q_far(&copied[3].value), q_far(&original[3].value));
    // Freeing the original shows that the copy does not depend on it. This has to come last, as
    // the source structure still refers to the freed value.
    store_free_value(inner);
    EXPECT_EQ(class_get_int(copy, "deep"), 4);
}

// --- Word and Class built-ins --------------------------------------------------------------------

quax* n(int i) { return itoq(i); }

std::vector<std::string> words_of(quax* line) {
    std::vector<std::string> out;
    // Positions count from 1, and a word without a value is listed as "<null>".
    for (int i = 1; i <= q_int(word_builtin_len(line)); i++) out.push_back(str(word_builtin_at(line, n(i))));
    return out;
}

TEST_F(Classes, WordsAreReadByPositionKindAndText) {
    quax* line = text_append_line("( 'str' 12 If abc", nullptr);
    EXPECT_EQ(words_of(line), (std::vector<std::string>{"(", "str", "12", "If", "abc"}));
    // The bracket is 3, the quoted string 2 and If 4, while the number and the plain word share
    // kind 1. The quotes themselves are not part of the word's text.
    const int kinds[] = {3, 2, 1, 4, 1};
    for (int i = 0; i < 5; i++) EXPECT_EQ(q_int(word_builtin_type(line, n(i + 1))), kinds[i]) << i;
    EXPECT_EQ(q_int(word_builtin_in(line, stoq("ABC"))), 5);
    EXPECT_EQ(word_builtin_in(line, stoq("nope")), nullptr);
    // 6 is one past the five words; these positions give null and no word.
    for (int i : {0, -1, 6, 40000}) {
        EXPECT_EQ(word_builtin_at(line, n(i)), nullptr) << i;
        EXPECT_EQ(word_builtin_type(line, n(i)), nullptr) << i;
    }
    // A string, not a line, is read as a one-line text; changes to it do not last.
    quax* s = stoq("a b c");
    EXPECT_EQ(q_int(word_builtin_len(s)), 3);
    EXPECT_EQ(word_builtin_atput(s, n(1), stoq("z")), nullptr);
    EXPECT_EQ(str(word_builtin_at(s, n(1))), "a");
}

TEST_F(Classes, WordsAndClassPartsAreChanged) {
    quax* line = text_append_line("a b c d", nullptr);
    word_builtin_atdel(line, n(2), n(1));
    EXPECT_EQ(words_of(line), (std::vector<std::string>{"a", "c", "d"}));
    // A number of words reaching past the end is cut down to what is there: c and d go, a stays.
    word_builtin_atdel(line, n(2), n(99));
    EXPECT_EQ(words_of(line), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(line_get(line)->flags & LR_CHANGED);

    // Writing at 3 on a line of one word grows it, and the skipped position 2 is left without a
    // value.
    word_builtin_atput(line, n(3), stoq("x"));
    EXPECT_EQ(words_of(line), (std::vector<std::string>{"a", "<null>", "x"}));
    // The class part is kept in lower case, so Win reads back as win, and the search below finds
    // it whatever the case.
    class_builtin_atput(line, n(1), stoq("Win"));
    EXPECT_EQ(str(class_builtin_at(line, n(1))), "win");
    EXPECT_EQ(q_int(class_builtin_in(line, stoq("WIN"))), 1);
    EXPECT_EQ(class_builtin_at(line, n(3)), nullptr);
    // The cut removes the word at the given position and all after it, so only the first remains.
    word_builtin_atcut(line, n(2));
    EXPECT_EQ(words_of(line), (std::vector<std::string>{"a"}));
}

TEST_F(Classes, IndexesBelowOneChangeNothing) {
    quax* line = text_append_line("a b c", nullptr);
    for (int i : {0, -1, 40000}) { // 40000 is negative as a 16-bit integer
        EXPECT_EQ(word_builtin_atput(line, n(i), stoq("x")), nullptr);
        EXPECT_EQ(class_builtin_atput(line, n(i), stoq("x")), nullptr);
        EXPECT_EQ(word_builtin_atdel(line, n(i), n(1)), nullptr);
        EXPECT_EQ(word_builtin_atcut(line, n(i)), nullptr);
        EXPECT_EQ(words_of(line), (std::vector<std::string>{"a", "b", "c"})) << i;
        // words_of shows values only, so a class part written by mistake needs this separate
        // check.
        EXPECT_EQ(class_builtin_at(line, n(1)), nullptr) << i;
    }
}

TEST_F(Classes, GrowingStopsAtTheLimitWithoutFailingBelowIt) {
    // A text line spends no entry on a class name, so all 256 can be words, one more than a
    // structure has elements.
    for (int last : {254, 255, 256}) {
        quax* line = text_append_line("a", nullptr);
        word_builtin_atput(line, n(last), stoq("end"));
        EXPECT_EQ(err_number, 0) << last;
        EXPECT_EQ(q_int(word_builtin_len(line)), last);
        EXPECT_EQ(str(word_builtin_at(line, n(last))), "end");
    }
    quax* line = text_append_line("a", nullptr);
    word_builtin_atput(line, n(257), stoq("end"));
    EXPECT_EQ(err_number, 334);
    // The refused write must not leave the line partly grown: it still has its single word.
    EXPECT_EQ(q_int(word_builtin_len(line)), 1);
}

} // namespace
