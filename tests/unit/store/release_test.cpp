// Deleting values, trimming and moving texts, and line edits made in the pages of stored texts.
#include "tests/unit/store/store_fixture.h"

#include "lang/element.h"

extern quax* global_structure;

namespace {

std::vector<std::string> numbered(int n, size_t width = 20) {
    std::vector<std::string> ls;
    for (int i = 0; i < n; i++) {
        std::string s = "line " + std::to_string(i);
        s.resize(width, '.');
        ls.push_back(s);
    }
    return ls;
}

TEST_F(StoreFiles, AStructureTheGlobalStructureHoldsIsKept) {
    quax* held = structure({{"class", {}}, {"x", number(1)}});
    store_save_value(held);
    quax* global = structure({{"class", {}}, {"keep", ref(held)}});
    global_structure = global;
    EXPECT_EQ(store_delete_value(held), 1);
    EXPECT_NE(store_record_number(held), 0);
    global_structure = nullptr;
    quax gone = ref(held);
    EXPECT_EQ(store_delete_value(held), 0);
    reopen();
    EXPECT_EQ(val_resolve(&gone), nullptr) << "its record was freed";
}

TEST_F(StoreFiles, DeletingOneLineDeletesTheWholeText) {
    quax* top = lines(numbered(120, 40)); // three pages
    store_save_value(top);
    quax saved = ref(top);
    const int32_t page0 = store_record_number(top);
    ASSERT_NE(store_page_record(page0, 2), 0);
    quax line5 = saved;
    store_set_line_number(&line5, 5);
    EXPECT_EQ(store_delete_value(&line5), 0);
    EXPECT_EQ(store_page_record(page0, 1), 0) << "the page entries are gone";
    reopen();
    EXPECT_EQ(val_resolve(&saved), nullptr);
}

TEST_F(StoreFiles, TrimmingDropsTheEmptyLinesAtTheEnd) {
    quax* top = lines({"one", "two", "", "", ""});
    EXPECT_EQ(store_trim_text(top), top);
    EXPECT_EQ(line_of(top)->line_count, 1);
    store_save_value(top);
    quax saved = ref(top);
    reopen();
    EXPECT_EQ(read_text(saved), (std::vector<std::string>{"one", "two"}));
}

TEST_F(StoreFiles, InsertingAndDeletingLinesInStoredPages) {
    std::vector<std::string> ls = numbered(60, 60); // pages of 16 lines and a bit
    quax* top = lines(ls);
    store_save_value(top);
    quax saved = ref(top);
    reopen();

    // 120 empty lines at line 10: three steps, pages divided as they fill.
    quax at10 = saved;
    store_set_line_number(&at10, 10);
    ASSERT_NE(store_insert_lines(120, &at10), nullptr);
    std::vector<std::string> expected = ls;
    expected.insert(expected.begin() + 10, 120, "");
    reopen();
    EXPECT_EQ(read_text(saved), expected);

    // Deleting more lines than a page holds goes on into the next pages and drops emptied ones.
    quax at5 = saved;
    store_set_line_number(&at5, 5);
    store_insert_lines(-140, &at5);
    expected.erase(expected.begin() + 5, expected.begin() + 145);
    reopen();
    EXPECT_EQ(read_text(saved), expected);
    const int32_t page0 = store_record_number(&saved);
    uint32_t pages = 0;
    while (store_page_record(page0, pages + 1)) pages++;
    EXPECT_LE(pages, 2u) << "40 lines of 62 bytes need no more than three pages";

    // Deleting at line 0 gives the top the text of the line after.
    store_insert_lines(-2, &saved);
    expected.erase(expected.begin(), expected.begin() + 2);
    reopen();
    EXPECT_EQ(read_text(saved), expected);
}

TEST_F(StoreFiles, MovingATextOntoAnother) {
    quax* source = lines({"1", "2", "3", "4", "5"});
    quax* target = lines({"a", "b", "c"});
    EXPECT_EQ(store_move_text(source, target), 1);
    quax saved = ref(target);
    reopen();
    EXPECT_EQ(read_text(saved), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    quax* shorter = lines({"x", "y"});
    quax* longer = lines({"a", "b", "c", "d"});
    store_move_text(shorter, longer);
    quax saved2 = ref(longer);
    reopen();
    EXPECT_EQ(read_text(saved2), (std::vector<std::string>{"x", "y"})) << "the emptied tail is trimmed";
}

TEST_F(StoreFiles, LongTextsOfTwoFilesCompareByTheirCharacters) {
    quax a = text("A Long Text Of Some Length");
    store_save_value(&a);
    ASSERT_EQ(use("other.qax"), 3);
    quax b = text("a long text of some length");
    store_save_value(&b);
    quax c = text("a long text of other length");
    store_save_value(&c);
    EXPECT_TRUE(store_values_equal(&a, &b)) << "without regard to case";
    EXPECT_FALSE(store_values_equal(&a, &c));
    EXPECT_FALSE(val_equal(&a, &b));
}

// The lines of a text walked from its top by the next links, and back from its last line.
std::vector<std::string> walk_down(quax* top) {
    std::vector<std::string> out;
    for (quax* at = top; at && out.size() < 1000; at = text_get_next(at)) out.push_back(StoreFiles::line_string(at));
    return out;
}
std::vector<std::string> walk_up(quax* top) {
    std::vector<std::string> out;
    for (quax* at = text_get_last(top); at && out.size() < 1000; at = text_get_prev(at))
        out.insert(out.begin(), StoreFiles::line_string(at));
    return out;
}

// Line edits at the top, in the middle and at the end of texts of one page and of several, each
// made while the text's lines are loaded: the walks both ways, a flush of the caches and a fresh
// read all give the edited text.
TEST_F(StoreFiles, LineEditsKeepTheWalksOfALoadedText) {
    struct edit {
        int lines, width, at, count;
        uint16_t handed_back; // the number of the line store_insert_lines gives
    };
    const edit edits[] = {
        {5, 20, 0, 3, 0},    {60, 60, 0, 3, 0},    // inserted before line 0
        {5, 20, 0, -2, 0},   {60, 60, 0, -20, 0},  // deleted from line 0
        {5, 20, 2, 2, 2},    {60, 60, 30, 40, 30}, // inserted in the middle
        {5, 20, 4, -1, 3},   {60, 60, 59, -1, 58}, // the last line deleted
        {5, 20, 3, -9, 2},   {60, 60, 58, -5, 57}, // more than the lines left at the end
        {60, 60, 5, -120, 4},                      // in three steps, past the end
    };
    for (const edit& e : edits) {
        SCOPED_TRACE(testing::Message() << e.lines << " lines, " << e.count << " at line " << e.at);
        std::vector<std::string> ls = numbered(e.lines, static_cast<size_t>(e.width));
        quax* top = lines(ls);
        store_save_value(top);
        quax saved = ref(top);
        reopen();
        ASSERT_EQ(walk_down(val_resolve(&saved)), ls);
        std::vector<std::string> expected = ls;
        if (e.count > 0) {
            expected.insert(expected.begin() + e.at, static_cast<size_t>(e.count), "");
        } else {
            const int end = std::min(e.lines, e.at - e.count);
            expected.erase(expected.begin() + e.at, expected.begin() + end);
        }
        quax at = saved;
        store_set_line_number(&at, static_cast<uint16_t>(e.at));
        quax* given = store_insert_lines(static_cast<int16_t>(e.count), &at);
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(text_line_number(given), e.handed_back);
        EXPECT_EQ(line_string(given), expected[e.handed_back]);
        quax* now = val_resolve(&saved);
        EXPECT_EQ(walk_down(now), expected);
        EXPECT_EQ(walk_up(now), expected);
        mem_flush('r');
        EXPECT_EQ(walk_down(val_resolve(&saved)), expected);
        reopen();
        EXPECT_EQ(read_text(saved), expected);
        EXPECT_EQ(walk_up(val_resolve(&saved)), expected);
    }
}

} // namespace
