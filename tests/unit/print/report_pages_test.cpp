// The page layout of reports: where headers, footers, blank lines, rows, margins and form feeds
// fall, for reports whose items give fixed texts (the interpreter is not asked).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/arena.h"
#include "core/memory.h"
#include "core/value.h"
#include "window/report.h"

namespace {

// Runs rep_run on a table of small report definitions and compares the lines it emits, in order,
// with the exact list wanted. A report_state carries two callbacks: emit hands over each finished
// line, which take appends to the list here, and run evaluates an item's expression, which literal
// answers without an interpreter. The countdown of records decides how often a body with a next
// item repeats. Both callbacks work on these two globals, so each case has to reset them before
// rep_run. A form feed is expected as a line of its own.
std::vector<std::string> lines;
int records = 0; // what the "next" item still gives

void take(const char* line) { lines.emplace_back(line); }

// "next" gives true for each record left, "null" nothing; any other expression is its own text.
quax* literal(const std::string& e) {
    // The count is tested before it drops: with records = 2 two calls give true and the third
    // gives null, which ends the report. The count is then -1, so it cannot be carried over to
    // another case.
    if (e == "next") return records-- > 0 ? val_true() : nullptr;
    if (e == "null" || e.empty()) return nullptr;
    return stoq(e.c_str());
}

// The zero defaults let a case name just what it tests: item('t', "abc", 0, -5) asks for column -5
// and leaves width and newrow unset.
report_item item(char kind, const char* value, int16_t row = 0, int16_t col = 0, int16_t wid = 0,
                 int16_t newrow = 0, const char* before = "") {
    report_item i;
    i.kind = static_cast<uint8_t>(kind);
    i.value = value;
    i.row = row, i.col = col, i.wid = wid, i.newrow = newrow;
    i.before = before;
    return i;
}

struct ReportPages : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        // The static flag makes mem_init_figures run once in the process, while the arena and the
        // standard words are set up anew before each test.
        static bool figures = false;
        if (!figures) {
            int here = 0;
            mem_init_figures(&here);
            figures = true;
        }
        val_init_standard_words();
    }
};

TEST_F(ReportPages, Layouts) {
    // Longer than the 80 columns of the case that uses it, so the wanted line, 4 blanks of margin
    // and 80 characters, proves the cut.
    const std::string long_text(100, 'x');
    // Header and footer count as lines of the page. With page_len 4 there is room for 4 - 2 = 2
    // body lines, so 5 records fall as 2, 2 and 1, and the last page is not padded. A line_offset
    // of 2 on a page_len of 3 gives 3 + 2 - 2 = 3 body lines, so 4 records fall as 3 and 1.
    struct Case {
        const char* what;
        int16_t line_offset, margin, page_len, width;
        int records;
        std::vector<report_item> items;
        std::vector<std::string> want;
    } cases[] = {
        {"no pages: no header, footer or form feed", 0, 0, 0, 80, 2,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "r")},
         {"r", "r"}},
        {"pages of 4: header, two body lines, footer, form feed", 0, 0, 4, 80, 5,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "r")},
         {"H", "r", "r", "F", "\f", "H", "r", "r", "F", "\f", "H", "r", "F", "\f"}},
        {"a body that fills its last page: no page of only header and footer", 0, 0, 4, 80, 4,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "r")},
         {"H", "r", "r", "F", "\f", "H", "r", "r", "F", "\f"}},
        {"the line offset lengthens the page", 2, 0, 3, 80, 4,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "r")},
         {"H", "r", "r", "r", "F", "\f", "H", "r", "F", "\f"}},
        {"margin 4 and width 80: at most 84 characters", 0, 4, 0, 80, 1,
         {item('n', "next"), item('t', long_text.c_str())},
         {"    " + std::string(80, 'x')}},
        {"a field past the width writes nothing; a negative column is the first", 0, 2, 0, 10, 1,
         {item('n', "next"), item('t', "gone", 0, 12), item('t', "abc", 0, -5)},
         {"", "  abc"}},
        {"a field is cut to its width and to the report's", 0, 0, 0, 10, 1,
         {item('n', "next"), item('i', "abcdef", 0, 0, 3), item('t', "123456", 0, 6)},
         {"abc   1234"}},
        {"items share a line; newrow ends the one before (the first: an empty line)", 0, 0, 0, 80, 2,
         {item('n', "next"), item('i', "a", 0, 0, 0, 1), item('i', "b", 0, 3)},
         {"", "a  b", "a  b"}},
        {"a row within the page: blank lines up to it", 0, 0, 6, 80, 1,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "a"), item('t', "b", 4)},
         {"H", "a", "", "b", "F", "\f"}},
        {"a row already passed is found on the next page", 0, 0, 6, 80, 2,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "x", 3)},
         {"H", "", "x", "", "", "F", "\f", "H", "", "x", "F", "\f"}},
        {"a row the page never reaches is ignored", 0, 0, 4, 80, 1,
         {item('h', "H"), item('f', "F"), item('n', "next"), item('t', "x", 10)},
         {"H", "x", "F", "\f"}},
        {"without pages a row is ignored", 0, 0, 0, 80, 1,
         {item('n', "next"), item('t', "x", 5)},
         {"x"}},
        {"newrow writes blank lines before the item", 0, 0, 0, 80, 1,
         {item('n', "next"), item('t', "x", 0, 0, 0, 2)},
         {"", "", "x"}},
        {"without a next item the body runs once", 0, 0, 0, 80, 0,
         {item('t', "once")},
         {"once"}},
        {"an item whose before gives null is skipped", 0, 0, 0, 80, 2,
         {item('n', "next"), item('t', "skipped", 0, 0, 0, 0, "null"), item('t', "kept")},
         {"kept", "kept"}},
    };
    for (Case& c : cases) {
        lines.clear();
        records = c.records;
        report_state s;
        s.line_offset = c.line_offset, s.margin = c.margin, s.page_len = c.page_len, s.width = c.width;
        s.items = c.items;
        s.emit = take;
        s.run = literal;
        rep_run(&s);
        EXPECT_EQ(lines, c.want) << c.what;
        // A finished run must leave no current report behind, or the next case would start inside
        // this one.
        EXPECT_EQ(rep_current, nullptr);
    }
}

} // namespace
