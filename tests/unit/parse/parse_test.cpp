// The tokenizer: source lines and the word entries they give, and the readers of single words.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "core/arena.h"
#include "core/error.h"
#include "core/line.h"
#include "core/store_stub.h"
#include "core/runstate.h"
#include "core/value.h"
#include "tests/unit/in_memory.h"
#include "lang/parse.h"
#include "lang/text.h"

namespace {

using Parse = InMemory;

// One entry as text: "class:value", "~" for a null value, then "*" when literal and "#" when a
// number.
std::string describe(word_entry& e) {
    std::string s;
    if (!q_is_null(&e.name)) s = std::string(qtos(&e.name)) + ":";
    s += q_is_null(&e.value) ? "~" : qtos(&e.value);
    // The two marks are independent: a bare 1 read as a number gives "1*#", while a quoted '123'
    // gives "123*".
    if (e.flags & WE_LITERAL) s += "*";
    if (e.value.kind & QK_NUMBER) s += "#";
    return s;
}

std::vector<std::string> words_of(const char* source, bool numbers) {
    // Each call makes a new line, because a line that has been parsed keeps its first words.
    quax* line = text_append_line(source, nullptr);
    word_parse_line(numbers, line);
    line_record* r = line_of(line);
    std::vector<std::string> out;
    for (int i = 0; i < r->count; ++i) out.push_back(describe(line_entries(r)[i]));
    return out;
}

struct Case {
    const char* source;
    // Handed on to word_parse_line. When true, bare digits become numbers and plain words turn to
    // lower case; when false, the value keeps its case and only the class part is lowered, as in
    // "str:At" against "str:at".
    bool numbers;
    std::vector<std::string> words;
};

TEST_F(Parse, LinesBecomeWords) {
    // A sign belongs to the number at the start of the line or after "(", "=" or ",", so "x=-5"
    // holds -5 but "a-3" is three words. Nested braces make one word that keeps its opening brace
    // and loses the closing one.
    const Case cases[] = {
        {"x = 'abc", false, {"x", "=", "abc*"}}, // no closing quote: the string runs to the end
        {"Str:At(s, 1, 2)", false, {"str:At", "(", "s", ",", "1", ",", "2", ")"}},
        {"Str:At(s, 1, 2)", true, {"str:at", "(", "s", ",", "1*#", ",", "2*#", ")"}},
        {"a | note 5", true, {"a", "|", "note*", "5*"}}, // after the bar every word is a literal text
        {"{x + 1}", true, {"{x + 1"}},
        {"{a {b} c} d", false, {"{a {b} c", "d"}},
        {"{open", false, {"{open"}},
        {"-3", true, {"-3*#"}},
        {"f(-3)", true, {"f", "(", "-3*#", ")"}},
        {"x = -5", true, {"x", "=", "-5*#"}},
        {"x=-5,+2", true, {"x", "=", "-5*#", ",", "2*#"}},
        {"a-3", true, {"a", "-", "3*#"}},
        {"1.5e+3", true, {"1500*#"}},
        {"12e+5", false, {"12e+5"}},
        {"9e+3", true, {"9e", "+", "3*#"}},
        {"x <= 1", false, {"x", "<", "=", "1"}}, // two-character operators stay two words
        {"parent: winpos", false, {"parent:winpos"}},
        {"a:b:c", false, {"a:b:c"}},
        {"title:\"Hello\" x", false, {"title:Hello*", "x"}},
        {"'123' \"\"", true, {"123*", "~*"}}, // a quoted number stays text; an empty string is null
        {"c:\\dir\\file.q a.b 3.14", true, {"c:\\dir\\file.q", "a.b", "3.14*#"}},
        {"   lead  trail   ", false, {"lead", "trail"}},
        {"a:", false, {"a:~*"}},
        {"class:win title parent:winpos", true, {"class:win", "title", "parent:winpos"}},
        {"Hello World 0", true, {"hello", "world", "~*"}}, // 0 in value is null
    };
    for (const Case& c : cases) EXPECT_EQ(words_of(c.source, c.numbers), c.words) << c.source;
}

TEST_F(Parse, ColumnsAndStateBits) {
    // Set beforehand although the parse below is told to ignore numbers, to show that the parser
    // puts the caller's bit back and clears its own.
    interpreter_state |= numbers_recognised;
    quax* line = text_append_line("ab cd:ef \"gh\"", nullptr);
    word_parse_line(false, line);
    EXPECT_EQ(interpreter_state & (numbers_recognised | parsing), numbers_recognised)
        << "the caller's bits come back";
    word_entry* e = line_entries(line_of(line));
    EXPECT_EQ(e[0].column, 0);
    EXPECT_EQ(e[1].column, 3) << "the start of the class part";
    // The quote stands at column 9; the word counts from the letter after it.
    EXPECT_EQ(e[2].column, 10);
}

TEST_F(Parse, ParsingHappensOnce) {
    quax* line = text_append_line("a b", nullptr);
    word_parse_line(false, line);
    word_entry* first = line_entries(line_of(line));
    // The other flag would give different words if the line were parsed again, and new entries
    // would most likely move the pointer.
    word_parse_line(true, line);
    EXPECT_EQ(line_entries(line_of(line)), first) << "a parsed line is not parsed again";
    quax* empty = text_append_line("", nullptr);
    word_parse_line(true, empty);
    EXPECT_EQ(line_of(empty)->count, 0);
    // A line without words gets no entry table at all, so code that walks one has to go by the
    // count.
    EXPECT_EQ(line_of(empty)->entries, FAR_NULL);
}

TEST_F(Parse, WordsBeyond256AreDropped) {
    std::string many;
    // 300 words against a limit of 256: the other 44 are lost and the error is raised, but the
    // line stays usable.
    for (int i = 0; i < 300; ++i) many += "w ";
    quax* line = text_append_line(many.c_str(), nullptr);
    word_parse_line(false, line);
    EXPECT_EQ(line_of(line)->count, 256);
    EXPECT_EQ(err_number, 334);
}

// Lines of arbitrary bytes, weighted towards the characters the tokenizer treats specially: every
// one parses without reading past its text, and each entry stays within the line.
TEST_F(Parse, ArbitraryLinesParseSafely) {
    // The array's closing zero is left out below by the "- 1", since it would end the line early.
    const char special[] = " :'\"{}|+-.\\eE09aZ(=,\x01\xff";
    // A fixed seed gives the same 2000 lines on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int n = 0; n < 2000; ++n) {
        std::string line(next() % 80, ' ');
        // Three characters in four come from the special list. The others run from 1 to 255, never
        // 0, so the line keeps its full length.
        for (char& c : line) c = next() % 4 ? special[next() % (sizeof special - 1)] : char(1 + next() % 255);
        quax* l = text_append_line(line.c_str(), nullptr);
        // Odd lines are parsed with numbers and even ones without.
        word_parse_line(n % 2, l);
        line_record* r = line_get(l);
        ASSERT_LE(r->count, r->capacity);
        // Measured on the stored text, because expanding tabs can make it longer than the source.
        const size_t length = r->text ? std::strlen(line_text(r)) : 0; // after tab expansion
        for (int i = 0; i < r->count; ++i) ASSERT_LE(line_entries(r)[i].column, length);
        EXPECT_FALSE(interpreter_state & parsing);
        // Frees each line at once, so that 2000 of them do not pile up in memory.
        store_free_value(l);
    }
}

TEST_F(Parse, WordKinds) {
    quax* line = text_append_line("x = 'abc' 5 {y} ab ,", nullptr);
    word_parse_line(true, line);
    // In the order of the line: a block in braces counts as a plain word, and the comma as
    // punctuation like "=".
    const int kinds[] = {WORD_PLAIN, WORD_PUNCT, WORD_STRING, WORD_NUMBER, WORD_PLAIN, WORD_PLAIN,
                         WORD_PUNCT};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(word_kind_of(&line_entries(line_of(line))[i]), kinds[i]) << i;
    // 'T' gives the kind as a number and 't' its name; a plain word is named "quax".
    EXPECT_EQ(q_int(word_type('T', &line_entries(line_of(line))[3])), WORD_NUMBER);
    EXPECT_STREQ(qtos(word_type('t', &line_entries(line_of(line))[2])), "string");
    EXPECT_STREQ(qtos(word_type('t', &line_entries(line_of(line))[0])), "quax");
}

TEST_F(Parse, WordGetReadsLinesAndTexts) {
    quax* text = stoq("alpha beta");
    EXPECT_STREQ(qtos(word_get(1, 'v', text)), "beta");
    // Two words have the indexes 0 and 1; one past the end and a negative index both give null,
    // not an error.
    EXPECT_EQ(word_get(2, 'v', text), nullptr);
    EXPECT_EQ(word_get(-1, 'v', text), nullptr);
    EXPECT_EQ(word_get(0, 'V', text), nullptr) << "no place inside a line freed at once";
    EXPECT_EQ(word_get(0, 'v', nullptr), nullptr);
    EXPECT_STREQ(qtos(word_get(0, 't', text)), "quax");

    quax* line = text_append_line("Win:Title 12", nullptr);
    EXPECT_STREQ(qtos(word_get(0, 'c', line)), "win");
    EXPECT_STREQ(qtos(word_get(0, 'v', line)), "Title");
    EXPECT_EQ(word_get(1, 'v', line)->kind & QK_NUMBER, 0) << "raw words: no numbers";
    quax* place = word_get(1, 'V', line);
    // 'V' gives the address of the value inside the entry, so writing through it changes the line
    // itself.
    EXPECT_EQ(place, &line_entries(line_of(line))[1].value);

    // A prepared line is read as its raw words again.
    quaxcpy(place, itoq(99));
    // The 99 written into the entry is lost: for a prepared line the words are made anew from the
    // text, which still says 12, and the flag is cleared.
    line_of(line)->flags |= LR_PREPARED;
    EXPECT_STREQ(qtos(word_get(1, 'v', line)), "12");
    EXPECT_FALSE(line_of(line)->flags & LR_PREPARED);
}

TEST_F(Parse, FindEntryIgnoresCaseAndLeavesTheCursor) {
    quax* line = text_append_line("x:abc y:Def abcd", nullptr);
    // 'v' compares values and 'c' class parts. The whole word has to match, so "abcd" is not found
    // for "abc".
    word_entry* e = word_find_entry(0, 'v', stoq("ABC"), line);
    line_record* r = line_of(line);
    EXPECT_EQ(e, line_entries(r));
    EXPECT_EQ(r->cursor, 0);
    EXPECT_EQ(word_find_entry(0, 'c', stoq("Y"), line), line_entries(r) + 1);
    // Without a match the result points one past the last entry, at index 3 of 3, and is not null.
    // A caller must compare it with the end before reading it.
    EXPECT_EQ(word_find_entry(1, 'v', stoq("abc"), line), line_entries(r) + 3);
    EXPECT_EQ(r->cursor, 3) << "none: the cursor holds the count";
    // Null comes back only when the value searched is no line at all.
    EXPECT_EQ(word_find_entry(0, 'v', stoq("abc"), itoq(5)), nullptr);
}

TEST_F(Parse, OnlyTextLinesDropTheirWords) {
    quax* line = text_append_line("a b", nullptr);
    word_ensure_parsed(line);
    word_drop_entries(line);
    EXPECT_EQ(line_of(line)->entries, FAR_NULL);
    EXPECT_EQ(line_of(line)->count, 0);
    quax* s = store_new_record(2, 0, "Struct", nullptr, nullptr);
    // The count is set by hand to stand for a filled structure. Its entries are its data and could
    // not be made again from a text, so dropping must leave them.
    line_of(s)->count = 1;
    word_drop_entries(s);
    EXPECT_EQ(line_of(s)->count, 1);
    EXPECT_NE(line_of(s)->entries, FAR_NULL);
}

} // namespace
