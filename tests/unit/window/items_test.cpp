// Window definition items: members copied into the window's structure (and applied to the window
// where they are its magic or justification), unknown keywords, and what counts as an inline item.
#include <string>
#include "core/line.h"
#include "lang/element.h"
#include "tests/unit/window/fixture.h"
#include "window/magic.h"

namespace {

// An attribute structure as the definition parser makes it: the default class and named words.
quax* attributes(std::initializer_list<std::pair<const char*, const char*>> words) {
    quax* s = store_new_record(2, 0, "Win Parse", nullptr, nullptr);
    line_record* r = line_of(s);
    // Entry 0 is counted and given the class name before any word is put in, so it is already
    // taken when the named words are added.
    r->count = 1;
    quaxcpy(&line_entries(r)[0].name, val_word(std_quax));
    for (auto& [name, value] : words) class_put_string(value, name, s);
    return s;
}

std::string member(const char* name) {
    // The "~" stands for null, which keeps a missing member apart from an empty text and never
    // builds a string from a null pointer.
    const char* t = class_get_string(win_current_structure(), name);
    return t ? t : "~";
}

TEST_F(WindowTest, MemberItemsGoIntoTheWindowsStructure) {
    win_create(2, 2, 4, 20, 0, nullptr, "Items", nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, nullptr);
    // The keyword is matched in any case, so "After" stores the member "after".
    win_item(stoq("After"), attributes({{"after", "Win:Del"}}));
    EXPECT_EQ(member("after"), "Win:Del");
    win_item(stoq("idle"), attributes({{"row", "3"}}));
    EXPECT_EQ(member("idle"), "~") << "a missing attribute stores null";

    // These two members are stored and also change the window record itself, where the text "0"
    // becomes the number 0.
    win_item(stoq("Flrco"), attributes({{"flrco", "r"}}));
    EXPECT_EQ(cur_window->flrco, 'r') << "the window is right-justified at once";
    win_item(stoq("magic"), attributes({{"magic", "0"}}));
    EXPECT_EQ(cur_window->magic, 0);
    EXPECT_EQ(err_number, 0);
}

TEST_F(WindowTest, AnUnknownKeywordIsError222) {
    win_create(2, 2, 4, 20, 0, nullptr, "Items", nullptr, nullptr, nullptr);
    win_item(stoq("Slider"), attributes({}));
    EXPECT_EQ(err_number, 222);
    err_clear();
    win_item(nullptr, nullptr);
    EXPECT_EQ(err_number, 0) << "a null keyword does nothing";
}

TEST_F(WindowTest, WhichContentsAreInlineItems) {
    win_create(2, 2, 4, 20, 0, nullptr, "Items", nullptr, nullptr, nullptr);
    // Static, so that the lambda can reach it without a capture and still be passed as a plain
    // function. It keeps its contents between runs, hence the clear.
    static std::string written;
    written.clear();
    auto writer = [](const char* t) { written += t; };
    // An inline item is a known keyword at the very start with a colon right after it. A leading
    // blank, a missing colon or another word such as "cost" rules it out, and "text:" and "vline:"
    // don't count either.
    struct content {
        const char* text;
        bool item;
    } cases[] = {
        {"chbox:&Go", true},     {"Button:\"Ok\" Row:2", true}, {" input :x", false},
        {"input :x", true},      {"text:\"a\"", false},         {"vline:x", false},
        {"hline:", true},        {"chbox", false},              {"x + 1", false},
        {"list:\"n\"", true},    {"cost:3", false},
    };
    for (const content& c : cases)
        EXPECT_EQ(win_inline_item(false, writer, c.text), c.item) << c.text;
    EXPECT_NE(written.find("Ok"), std::string::npos) << "an inline button shows its label";
}

} // namespace

namespace {

TEST_F(WindowTest, TheSameMessageInOtherCaseKeepsTheFirstCopy) {
    win_create(2, 2, 4, 20, 0, nullptr, "Msg", nullptr, nullptr, nullptr);
    ASSERT_NE(cur_window, nullptr);
    win_builtin_msg(stoq("Hello there"));
    // The pointer is kept because equal characters alone would not show whether the message was
    // replaced. The comparison ignores case, so the second text leaves both the buffer and its
    // capitals as they were.
    const char* first = cur_window->message;
    ASSERT_NE(first, nullptr);
    win_builtin_msg(stoq("HELLO THERE"));
    EXPECT_EQ(cur_window->message, first);
    EXPECT_STREQ(cur_window->message, "Hello there");
    win_builtin_msg(stoq("Other"));
    EXPECT_STREQ(cur_window->message, "Other");
    win_builtin_msg(nullptr);
    EXPECT_EQ(cur_window->message, nullptr) << "no text: the message line goes";
}

} // namespace
