// Classes and methods read from a real source file into a real data file, found through the
// built-in table, the class's parents and the default class.
#include "tests/unit/recfile/record_fixture.h"

#include <fstream>
#include <string>
#include "core/arena.h"
#include "core/cache.h"
#include "core/line.h"
#include "core/value.h"
#include "lang/builtin.h"
#include "lang/class.h"
#include "lang/source.h"
#include "lang/text.h"

namespace {

struct Methods : RecordFiles {
    void SetUp() override {
        RecordFiles::SetUp();
        ASSERT_TRUE(arena_init());
        cache_init();
        ASSERT_GE(use("proj.qax"), 2);
        class_clear_cache();
        method_forget_cached();
        std::ofstream(path("proj.q"), std::ios::binary)
            << "class:animal name\r\n"
               "class:dog parent:animal\r\n"
               "class:puppy parent:dog\r\n"
               "class:loop parent:loop\r\n"
               "Animal:Speak x\r\n"
               "  Return x\r\n"
               "dog:fetch\r\n"
               "  Return 1\r\n"
               "start\r\n"
               "  x\r\n";
        ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    }
    void TearDown() override {
        class_free_file_list();
        RecordFiles::TearDown();
    }
};

// The first line of a method text or class line, or "<null>".
std::string header(quax* text) {
    line_record* r = line_get(text_get_top(text));
    return r && line_text(r) ? line_text(r) : "<null>";
}
quax* name(const char* s) { return stoq(s); }

TEST_F(Methods, AreFoundWithoutRegardToCaseThroughParentsAndTheDefaultClass) {
    const struct {
        const char* cls; // null: the default class
        const char* method;
        const char* found;
    } cases[] = {
        {"animal", "speak", "Animal:Speak x"},
        {"PUPPY", "Speak", "Animal:Speak x"}, // the grandparent, in the depth-first pass
        {"Puppy", "FETCH", "dog:fetch"},
        {nullptr, "START", "start"},
        {"quax", "start", "start"},
        {"dog", "nosuch", "<null>"},
        {"loop", "speak", "<null>"}, // a class that is its own parent ends as not found
    };
    for (const auto& c : cases)
        EXPECT_EQ(header(method_find(c.cls ? name(c.cls) : nullptr, name(c.method))), c.found)
            << (c.cls ? c.cls : "") << ":" << c.method;
    EXPECT_EQ(err_number, 0);
}

TEST_F(Methods, ClassesOfTheSourceHaveTheirElementsThroughParents) {
    quax* puppy = class_find(1, name("Puppy"));
    EXPECT_EQ(header(puppy), "class:puppy parent:dog");
    EXPECT_EQ(class_has_element(nullptr, name("NAME"), puppy), 1);
    EXPECT_EQ(class_has_element(nullptr, name("title"), puppy), 0);
    EXPECT_EQ(class_has_element(nullptr, name("name"), class_find(1, name("loop"))), 0);
    // Declared classes of the core still come first.
    EXPECT_EQ(class_has_element(nullptr, name("currow"), class_find(1, name("win"))), 1);
    EXPECT_EQ(class_find(1, name("nosuch")), nullptr);
    EXPECT_EQ(err_number, 0);
}

TEST_F(Methods, AddingAndDeletingAMethodIsSeenAtOnce) {
    EXPECT_EQ(method_find(name("dog"), name("bark")), nullptr); // remembered as missing
    quax* bark = text_append_line("dog:bark", nullptr);
    text_append_line("  Return 2", bark);
    method_builtin_add(bark);
    EXPECT_EQ(header(method_find(name("dog"), name("bark"))), "dog:bark");
    EXPECT_EQ(header(method_find(name("puppy"), name("bark"))), "dog:bark");
    method_builtin_del(bark);
    EXPECT_EQ(method_find(name("dog"), name("bark")), nullptr);
}

} // namespace
