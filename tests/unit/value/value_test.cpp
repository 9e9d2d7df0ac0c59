// The value quax: making, interning, number syntax, resolving, copying and the texts of numbers.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/value.h"

namespace {

// The run state and the pending error are globals, so SetUp puts the state at start-up complete
// and nothing else, and TearDown clears both. A flag that a test leaves set therefore does not
// reach the next test.
struct Values : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        interpreter_state = startup_complete;
    }
    void TearDown() override {
        err_clear();
        interpreter_state = 0;
    }
};

// Writes the eight bytes straight into the value and so goes round ftoq, which turns 2.0 into an
// integer and 0.0 into null. This is how the tests get a whole number such as 7.0 that is still of
// kind double.
quax inline_double(double d) {
    quax q{};
    std::memcpy(q.data, &d, 8);
    q.size = 8;
    q.kind = QK_DOUBLE;
    return q;
}

// Makers for the table below; each gives the value to check.
quax* with_numbers(const char* text) {
    // The flag is on for this one call only. With it val_from_text("12") gives an integer, while
    // the other makers in the table must run without it.
    state_set(numbers_recognised);
    quax* v = val_from_text(text); // a literal: lowering must never write into it
    state_clear(numbers_recognised);
    return v;
}
// Four buffers are used in turn (next++ & 3 gives 0, 1, 2, 3, 0), so the characters handed to stoq
// by one call stay untouched during the next three.
quax* text_of(size_t n, char c) {
    static std::string keep[4];
    static int next;
    std::string& t = keep[next++ & 3];
    t.assign(n, c);
    return stoq(t.c_str());
}
// The copy lives in one static slot, so the pointer outlives the call but the next call overwrites
// what it points to. Check one result before asking for another.
quax* inline_copy(const quax* v) {
    static quax slot;
    quaxcpy(&slot, v);
    return &slot;
}
quax* double_value(double d) {
    static quax slot;
    slot = inline_double(d);
    return &slot;
}

// The edge cases of values, one row each: what is made, and its kind bits (0: null), size and text.
struct EdgeCase {
    // For a text the size counts the closing zero, so "Abc" has size 4. A null text means that the
    // characters are not compared, and for kind 0 neither size nor text is looked at. As make is a
    // plain function pointer, the lambdas in the table can't capture anything.
    const char* what;
    quax* (*make)();
    uint8_t kind;
    uint8_t size;
    const char* text;
};
// The size is one byte, which decides the long rows: 254 characters and the zero make 255 and
// still fit, but 255 characters need 256, so the text becomes a line record with size QS_RECORD.
// Among the numbers, 12345678901 is above the int32 maximum of 2147483647 and becomes a double,
// while 5e+3 comes to 5000 and is stored as an integer.
const EdgeCase edge_cases[] = {
    {"stoq Abc", [] { return stoq("Abc"); }, QK_TEXT, 4, "Abc"},
    {"stoq abc", [] { return stoq("abc"); }, QK_LOWER_TEXT, 4, "abc"},
    {"stoq 12 is a text", [] { return stoq("12"); }, QK_LOWER_TEXT, 3, "12"},
    {"word 12", [] { return with_numbers("12"); }, QK_INT, 4, "12"},
    {"word 1.5", [] { return with_numbers("1.5"); }, QK_DOUBLE, 8, "1.5"},
    {"word 0 is null", [] { return with_numbers("0"); }, 0, 0, nullptr},
    {"word -", [] { return with_numbers("-"); }, QK_LOWER_TEXT, 2, "-"},
    {"word 1.2.3", [] { return with_numbers("1.2.3"); }, QK_LOWER_TEXT, 6, "1.2.3"},
    {"word 1e5 (no plus)", [] { return with_numbers("1e5"); }, QK_LOWER_TEXT, 4, "1e5"},
    {"word 5e+3, read in full", [] { return with_numbers("5e+3"); }, QK_INT, 4, "5000"},
    {"word of 11 digits", [] { return with_numbers("12345678901"); }, QK_DOUBLE, 8, "12345678901.0"},
    {"word of 71 digits", [] { return with_numbers(("1" + std::string(70, '0')).c_str()); },
     QK_DOUBLE, 8, "1e+70"},
    {"word Hello is lowered", [] { return with_numbers("Hello"); }, QK_LOWER_TEXT, 6, "hello"},
    {"254 characters", [] { return text_of(254, 'a'); }, QK_TEXT | QK_SUB | QK_INDIRECT, 255, nullptr},
    {"255 characters", [] { return text_of(255, 'a'); }, QK_RECORD | QK_INDIRECT, QS_RECORD, nullptr},
    {"300 characters", [] { return text_of(300, 'b'); }, QK_RECORD | QK_INDIRECT, QS_RECORD, nullptr},
    {"itoq 0", [] { return itoq(0); }, 0, 0, nullptr},
    {"ftoq 0.0", [] { return ftoq(0.0); }, 0, 0, nullptr},
    {"ftoq 2.0", [] { return ftoq(2.0); }, QK_INT, 4, "2"},
    {"double 0.25", [] { return double_value(0.25); }, QK_DOUBLE, 8, "0.25"},
    {"double 7", [] { return double_value(7.0); }, QK_DOUBLE, 8, "7.0"},
    {"copy of a long text", [] { return inline_copy(stoq("a text on the heap")); },
     QK_LOWER_TEXT | QK_INDIRECT, 19, "a text on the heap"},
    {"copy inline of 12 characters", [] {
         static quax slot;
         // An inline value has eight bytes of data, so of the twelve characters seven are kept,
         // "twelve " with its space, and the eighth byte is the closing zero.
         val_copy_inline(&slot, stoq("twelve chars"));
         return &slot;
     }, QK_LOWER_TEXT, 8, "twelve "},
};

TEST_F(Values, EdgeCases) {
    for (const EdgeCase& c : edge_cases) {
        SCOPED_TRACE(c.what);
        quax* v = c.make();
        // A null result has no fields to check, so the row ends here.
        if (!c.kind) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        // The lines below read through v, so an unexpected null has to end the whole test, and the
        // rows after it are then not run.
        ASSERT_NE(v, nullptr);
        // The mask leaves only the identity bits, so the rows need not list any other marks on the
        // value.
        EXPECT_EQ(v->kind & QK_IDENTITY, c.kind);
        EXPECT_EQ(v->size, c.size);
        if (c.text) {
            EXPECT_STREQ(qtos(v), c.text);
        }
    }
    // The texts of lines hold the whole text; a text value its characters.
    EXPECT_EQ(std::strlen(qtos(text_of(300, 'b'))), 300u);
    EXPECT_EQ(std::strlen(qtos(text_of(254, 'a'))), 254u);
    // Equality ignores the allocated mark: an inline text equals its heap copy.
    quax plain{};
    // Four bytes take the closing zero along, in step with the size of 4 that stoq gives "abc".
    std::memcpy(plain.data, "abc", 4);
    plain.size = 4;
    plain.kind = QK_LOWER_TEXT;
    EXPECT_TRUE(val_equal(&plain, stoq("abc")));
    // The caller's text is never lowered, only the value's copy.
    char word_text[] = "MixedCase";
    // This text is a writable array, not a literal, so lowering it in place would succeed silently
    // and show up in the next check.
    EXPECT_STREQ(qtos(with_numbers(word_text)), "mixedcase");
    EXPECT_STREQ(word_text, "MixedCase");
    // A copy is never marked allocated or permanent.
    quax* word = stoq("kept");
    // The mark is set by hand so that the copy has something to lose.
    word->kind |= QK_PERMANENT;
    EXPECT_EQ(inline_copy(word)->kind & (QK_ALLOCATED | QK_PERMANENT), 0);
}

// The flag is on when stoq is called, so a text for "12" shows that stoq does not follow it, and
// the check after it shows that the flag is still on for the caller.
TEST_F(Values, StoqNeverRecognisesNumbersAndKeepsTheFlag) {
    state_set(numbers_recognised);
    quax* v = stoq("12");
    EXPECT_TRUE(q_is_text(v));
    EXPECT_TRUE(state_has(numbers_recognised));
    EXPECT_EQ(stoq(""), nullptr);
    EXPECT_EQ(stoq(nullptr), nullptr);
}

TEST_F(Values, ShortValuesAndLongTextsAreShared) {
    // These checks compare pointers, not characters: making the same text twice must give the very
    // same value. Case counts, so "Shared" and "shared" are two values.
    EXPECT_EQ(stoq("shared"), stoq("shared"));
    std::string long_text(40, 'x');
    quax* a = stoq(long_text.c_str());
    EXPECT_EQ(a, stoq(long_text.c_str()));
    EXPECT_EQ(q_target(a), a); // a long text points to itself, so its copies reach the text
    EXPECT_EQ(itoq(77), itoq(77));
    EXPECT_NE(stoq("Shared"), stoq("shared"));
}

TEST_F(Values, AnIntegerIsNeverTakenForTheTextOfItsBytes) {
    quax* text = stoq("abc");
    int32_t same_bytes;
    // The four bytes are 'a', 'b', 'c' and zero, exactly the data of the text, and both values
    // have size 4. Only the kind tells them apart, so a shared value must not be looked up by its
    // bytes and size alone.
    std::memcpy(&same_bytes, "abc", 4);
    quax* n = itoq(same_bytes);
    EXPECT_NE(n, text);
    EXPECT_TRUE(q_is_int(n));
    EXPECT_EQ(q_int(n), same_bytes);
}

TEST_F(Values, IntegersAndDoublesTakeTheirForms) {
    EXPECT_EQ(ftoq(-0.0), nullptr);
    // The lowest int32 still becomes an integer. The list below starts one step outside each end,
    // with 2147483648 and -2147483649.
    EXPECT_EQ(q_int(ftoq(-2147483648.0)), std::numeric_limits<int32_t>::min());
    // Outside the int32 range, infinities and NaN stay doubles.
    const double wide[] = {2147483648.0, -2147483649.0, 1e10, 1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    for (double d : wide) {
        quax* v = ftoq(d);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(q_is_double(v)) << d;
    }
    quax dest;
    // Filling the value with 0x55 first makes sure that null is something val_set_int writes and
    // not what happened to be there.
    std::memset(&dest, 0x55, sizeof dest);
    val_set_int(0, &dest);
    EXPECT_TRUE(q_is_null(&dest));
    val_set_int(-5, &dest);
    EXPECT_EQ(dest.kind, QK_INT);
    EXPECT_EQ(q_int(&dest), -5);
    // An integer uses bytes 0 to 3 of the data, and the other four must be zero.
    EXPECT_EQ(std::memcmp(dest.data + 4, "\0\0\0\0", 4), 0);
    val_set_double(0.5, &dest);
    EXPECT_EQ(dest.kind, QK_DOUBLE);
    EXPECT_EQ(q_double(&dest), 0.5);
}

// A double keeps a point even when it is whole, so -3.0 does not read like an integer. 1e-7 is too
// small for the decimals shown and gives "0.0", and 1e20 is written out in full where 1e300 takes
// an exponent.
TEST_F(Values, TextsOfDoubles) {
    const struct {
        double d;
        const char* text;
    } cases[] = {
        {2.5, "2.5"}, {-3.0, "-3.0"}, {1e-7, "0.0"},
        {1e20, "100000000000000000000.0"}, {1e300, "1e+300"}, {-1.5e200, "-1.5e+200"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (auto& c : cases) {
        quax q = inline_double(c.d);
        EXPECT_STREQ(val_get_text(&q), c.text) << c.d;
    }
    // Written out in full, the largest double would have 309 digits, so staying below 66
    // characters depends on the exponent form.
    quax biggest = inline_double(std::numeric_limits<double>::max());
    EXPECT_LT(std::strlen(val_get_text(&biggest)), 66u);
}

// Reading a text skips leading blanks, takes the sign and digits and stops at the first other
// character, so "123abc" gives 123 and "abc" gives 0. Twenty nines don't fit and stop at the int32
// limit of their sign instead of wrapping.
TEST_F(Values, IntegersReadFromAnyValue) {
    EXPECT_EQ(val_get_int(nullptr), 0);
    EXPECT_EQ(val_get_int(stoq("123abc")), 123);
    EXPECT_EQ(val_get_int(stoq("  -42")), -42);
    EXPECT_EQ(val_get_int(stoq("abc")), 0);
    EXPECT_EQ(val_get_int(stoq("99999999999999999999")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(val_get_int(stoq("-99999999999999999999")), std::numeric_limits<int32_t>::min());
    quax big = inline_double(1e300);
    EXPECT_EQ(val_get_int(&big), 1); // read from its text, "1e+300"
    // qtoi keeps the low 16 bits, so 70000 becomes 70000 - 65536 = 4464.
    EXPECT_EQ(qtoi(itoq(70000)), static_cast<int16_t>(70000));
    EXPECT_EQ(qtoi(itoq(-1)), -1);
    EXPECT_EQ(val_get_double(stoq("2.75")), 2.75);
    EXPECT_EQ(val_get_double(itoq(3)), 3.0);
    quax half = inline_double(0.5);
    EXPECT_EQ(val_get_double(&half), 0.5);
}

// The two functions answer separately: val_number_kind gives a letter even for texts that are not
// numbers, such as 'f' for ".", so the letter alone proves nothing. An exponent needs its sign, so
// "1e+5" is a number and "1e5" is not. Nine digits give 'i' and ten give 'f', with no point in
// either.
TEST_F(Values, NumberSyntax) {
    const struct {
        const char* text;
        int not_number;
        char kind;
    } cases[] = {
        {"12", 0, 'i'},        {"-12", 0, 'i'},       {"+7", 0, 'i'},        {"1.5", 0, 'f'},
        {"-", 1, 'i'},         {"+", 1, 'i'},         {".", 1, 'f'},         {"1.2.3", 1, 'f'},
        {"1e5", 1, 'i'},       {"1e+5", 0, 'i'},      {"1E+5", 0, 'i'},      {"1e+5e+5", 1, 'i'},
        {"12a", 1, 'i'},       {"1,5", 1, 'i'},       {"123456789", 0, 'i'}, {"1234567890", 0, 'f'},
        {"-.5", 0, 'f'},       {"5.", 0, 'f'},
    };
    for (auto& c : cases) {
        EXPECT_EQ(val_not_number(c.text), c.not_number) << c.text;
        EXPECT_EQ(val_number_kind(c.text), c.kind) << c.text;
    }
}

// The text is filled on the right up to the width, or cut to it, so "abcdef" at width 2 gives
// "ab". A null text still gives a value, but a width of zero or less gives null. So does 255,
// which with the closing zero would need a size of 256.
TEST_F(Values, PaddedTexts) {
    EXPECT_STREQ(qtos(spadtoq(5, '.', "ab")), "ab...");
    EXPECT_STREQ(qtos(spadtoq(2, ' ', "abcdef")), "ab");
    EXPECT_STREQ(qtos(spadtoq(12, '-', "Padded")), "Padded------");
    EXPECT_EQ(spadtoq(3, '*', nullptr)->kind & QK_IDENTITY, QK_TEXT);
    EXPECT_EQ(spadtoq(0, ' ', "x"), nullptr);
    EXPECT_EQ(spadtoq(-1, ' ', "x"), nullptr);
    EXPECT_EQ(spadtoq(255, ' ', "x"), nullptr);
}

TEST_F(Values, NullsInCopyAndEquality) {
    quax* heap = stoq("abc");
    EXPECT_TRUE(val_equal(nullptr, nullptr));
    quax null_value{};
    EXPECT_TRUE(val_equal(nullptr, &null_value));
    EXPECT_FALSE(val_equal(nullptr, heap));

    // The copy starts out as a real text, so it is null afterwards only if quaxcpy clears the
    // target for a null source.
    quax copy = *heap;
    quaxcpy(&copy, nullptr);
    EXPECT_TRUE(q_is_null(&copy));

    record_address a{7, 3, 2}, b{};
    rec_copy_address(&b, &a);
    EXPECT_EQ(std::memcmp(&a, &b, 8), 0);
    rec_copy_address(&b, nullptr);
    EXPECT_EQ(int32_t{b.block}, 0);
}

TEST_F(Values, SplitLines) {
    // The two line ends in a row make one break here, so "b" directly follows "a", while the
    // newline at the end leaves an empty third line.
    quax* first = val_split_lines("a\r\n\r\nb\n");
    ASSERT_NE(first, nullptr);
    std::string got;
    int lines = 0;
    // qtos can give null for an empty line, and a std::string must not be built from a null
    // pointer.
    for (quax* l = first; l; l = line_next(line_of(l)), lines++)
        got += std::string(qtos(l) ? qtos(l) : "") + "|";
    EXPECT_EQ(got, "a|b||");
    EXPECT_EQ(lines, 3);
    // The count kept in the first line is one less than the number of lines walked.
    EXPECT_EQ(int32_t{line_of(first)->line_count}, 2);
}

// A structure in memory with the given entry values, built by hand so that resolution is seen
// without the store.
quax* structure(std::initializer_list<quax> values) {
    quax* rec = val_alloc(QS_RECORD, QK_RECORD | QK_INDIRECT, "test rec", nullptr);
    line_record* l = line_of(rec);
    l->capacity = l->count = static_cast<uint16_t>(values.size());
    l->flags = LR_TOP;
    l->top = far_of(rec);
    // Each entry takes 22 bytes, which must match the size of word_entry, because e[i] below steps
    // by the real size. Only the values are filled in, not the names.
    auto* e = static_cast<word_entry*>(mem_far_alloc(static_cast<uint32_t>(values.size() * 22),
                                                     "Array Words", nullptr));
    l->entries = far_of(e);
    int i = 0;
    for (const quax& v : values) e[i++].value = v;
    return rec;
}

// The size says what the reference means: QS_RECORD is the structure as a whole, and 33 + n is its
// member n, so 34 stands for entry 0 and 35 for entry 1.
quax ref_to(quax* rec, uint8_t size = QS_RECORD) {
    quax r{};
    q_set_far(&r, far_of(rec));
    r.size = size;
    r.kind = QK_RECORD | QK_INDIRECT;
    return r;
}

TEST_F(Values, ResolvingValues) {
    // An integer made by hand with the value 0 resolves to null, just as itoq(0) gives null.
    quax zero{};
    zero.size = 4;
    zero.kind = QK_INT;
    EXPECT_EQ(val_resolve(&zero), nullptr);
    // The bits of 0.5 are 0x3FE0000000000000, so a zero test that read just the first four bytes,
    // as for an integer, would take it for null.
    quax half = inline_double(0.5); // bytes 0-3 are zero in this double
    EXPECT_EQ(val_resolve(&half), &half);
    EXPECT_EQ(val_resolve(nullptr), nullptr);

    quax* text = stoq("a text longer than eight");
    quax copy;
    quaxcpy(&copy, text);
    EXPECT_EQ(val_resolve(&copy), text);
    quax chain{}; // the copy lives on the stack: the chain goes through one in the arena
    // One quax is 10 bytes and the last argument gives its first contents, so hop is a second copy
    // of the text's value. The path is then chain, hop, text, and it must end at the shared text
    // itself.
    auto* hop = static_cast<quax*>(mem_far_alloc(10, "test hop", &copy));
    q_set_far(&chain, far_of(hop));
    chain.size = 20;
    chain.kind = QK_TEXT | QK_INDIRECT;
    EXPECT_EQ(val_resolve(&chain), text);
    q_set_far(&chain, FAR_ALL_ONES);
    EXPECT_EQ(val_resolve(&chain), nullptr);
    // A cycle of indirect values ends.
    auto* loop_a = static_cast<quax*>(mem_far_alloc(10, "test loop", nullptr));
    auto* loop_b = static_cast<quax*>(mem_far_alloc(10, "test loop", nullptr));
    *loop_a = chain;
    *loop_b = chain;
    // Both already have the indirect kind from chain, and now each points at the other. No plain
    // value is ever reached, so the walk must give up with null.
    q_set_far(loop_a, far_of(loop_b));
    q_set_far(loop_b, far_of(loop_a));
    EXPECT_EQ(val_resolve(loop_a), nullptr);
}

TEST_F(Values, StoredReferencesResolveThroughTheRecordCache) {
    quax* loaded = val_alloc(QS_RECORD, QK_RECORD, "quax from file", nullptr);
    // The address is set before the record goes into the cache, since it is what a reference is
    // matched by.
    q_set_addr(loaded, record_address{40, 0, 2});
    cache_add('r', loaded);
    quax ref{};
    q_set_addr(&ref, record_address{40, 0, 2});
    // Without QK_INDIRECT the data holds a record address and not a place in memory, so resolving
    // has to go through the cache.
    ref.size = QS_RECORD;
    ref.kind = QK_RECORD;
    EXPECT_EQ(val_resolve(&ref), loaded);
    EXPECT_EQ(val_get_record(&ref), loaded);
    q_set_addr(&ref, record_address{41, 0, 2}); // not loaded, and no record file to load it from
    EXPECT_EQ(val_resolve(&ref), nullptr);

    // A stored long text names its record too; until loaded it has no characters.
    const char* text = "a stored long text";
    quax stored{};
    q_set_addr(&stored, record_address{50, 0, 2});
    // The text has 18 characters, so the size is 19. That is more than the eight data bytes hold,
    // and the bytes are therefore read as an address.
    stored.size = static_cast<uint8_t>(std::strlen(text) + 1);
    stored.kind = QK_LOWER_TEXT;
    EXPECT_EQ(qtos(&stored), nullptr);
    EXPECT_EQ(val_get_text(&stored), nullptr);
    quax* resident = val_alloc(stored.size, QK_LOWER_TEXT, "quax from file", text);
    q_set_addr(resident, record_address{50, 0, 2});
    cache_add('r', resident);
    // The same unchanged value gives its text once the record is in the cache, so the earlier
    // failure was not remembered.
    EXPECT_STREQ(qtos(&stored), text);
}

TEST_F(Values, WhileCachesAreBuiltValuesArePermanent) {
    state_set(caches_building);
    quax* kept = stoq("built early");
    state_clear(caches_building);
    EXPECT_TRUE(kept->kind & QK_PERMANENT);
    EXPECT_FALSE(stoq("built later")->kind & QK_PERMANENT);
}

TEST_F(Values, MemberReferences) {
    quax* inner = structure({*itoq(5)});
    quax inner_ref = ref_to(inner);
    quax* outer = structure({*stoq("name"), inner_ref, *itoq(9)});

    quax member;
    quax outer_ref = ref_to(outer);
    // Members count from 1 and entries from 0.
    val_make_member_ref(1, &outer_ref, &member); // entry 0
    EXPECT_EQ(member.size, 34);
    EXPECT_STREQ(qtos(val_resolve(&member)), "name");
    val_make_member_ref(3, &outer_ref, &member);
    EXPECT_EQ(val_get_int(&member), 9);
    // Reading the member also leaves the structure it was found in in this global.
    EXPECT_EQ(val_member_holder, outer);
    // Entry 1 is itself a structure reference: the walk goes on into it.
    val_make_member_ref(2, &outer_ref, &member);
    EXPECT_EQ(val_resolve(&member), inner);
    EXPECT_EQ(val_get_record(&member), inner);

    // A member number beyond the entry count.
    val_make_member_ref(4, &outer_ref, &member);
    // The structure has three entries, so member 4 gives null and raises an error, which is
    // cleared below so that it can't disturb the later checks.
    EXPECT_EQ(val_resolve(&member), nullptr);
    EXPECT_TRUE(state_has(error_pending));
    err_clear();

    // 'n' steps into a holder of one unnamed value (entry 1 of a two-entry structure).
    quax* holder = structure({*stoq("x"), *itoq(42)});
    quax holder_ref = ref_to(holder);
    EXPECT_EQ(q_int(val_resolve_member("n", &holder_ref)), 42);
    // An empty path takes no step and hands back the reference itself, unresolved.
    EXPECT_EQ(val_resolve_member("", &holder_ref), &holder_ref);

    // A member reference to itself ends.
    quax* selfish = structure({quax{}});
    // The entry can be filled only now, because it needs the address of its own structure. Size 34
    // names entry 0, which holds this same reference again.
    line_entries(line_of(selfish))[0].value = ref_to(selfish, 34);
    quax selfish_ref = ref_to(selfish, 34);
    EXPECT_EQ(val_resolve(&selfish_ref), nullptr);
}

TEST_F(Values, AssignmentThroughAMemberReference) {
    quax* rec = structure({*itoq(1), *itoq(2)});
    quax rec_ref = ref_to(rec);
    quax member;
    val_make_member_ref(2, &rec_ref, &member);
    // The target is a member reference, so the value goes into entry 1 of the structure and the
    // record is marked changed.
    qcpy(&member, itoq(77));
    EXPECT_EQ(q_int(&line_entries(line_of(rec))[1].value), 77);
    EXPECT_TRUE(line_of(rec)->flags & LR_CHANGED);
    EXPECT_EQ(member.size, 35); // the reference itself is unchanged

    quax local{};
    // The target is an ordinary value this time, so it is overwritten itself.
    qnearcpy(&local, stoq("plain"));
    EXPECT_STREQ(qtos(&local), "plain");
    EXPECT_EQ(local.kind & QK_ALLOCATED, 0);
    qcpy(&local, nullptr);
    EXPECT_TRUE(q_is_null(&local));
    qcpy(nullptr, itoq(3)); // nothing
}

TEST_F(Values, MemoryPointers) {
    quax local{};
    val_set_int(12, &local);
    // A value on the stack is copied to allocated memory. One that is allocated already, like heap
    // below, comes back as the same pointer.
    quax* p = qmemptr(&local);
    ASSERT_NE(p, &local);
    EXPECT_TRUE(p->kind & QK_ALLOCATED);
    EXPECT_EQ(q_int(p), 12);
    quax* heap = stoq("heap");
    EXPECT_EQ(qmemptr(heap), heap);
    EXPECT_EQ(qmemptr(nullptr), nullptr);
}

TEST_F(Values, StandardWords) {
    // The words are made with this flag on because that is what marks them permanent, and the
    // flush below relies on it.
    interpreter_state |= caches_building;
    val_init_standard_words();
    interpreter_state &= static_cast<uint16_t>(~caches_building);
    ASSERT_NE(val_true(), nullptr);
    EXPECT_TRUE(q_is_int(val_true()));
    EXPECT_EQ(q_int(val_true()), 1);
    const char* names[] = {"hash", "key", "quax", "class", "parent", "else", "fnc", "prc", "esc_key"};
    // The names follow the order of std_word, with std_hash at 1, hence i - 1. A word added to the
    // enum needs its name here too, or the loop reads past the end of the array.
    for (int i = std_hash; i < std_count; i++) {
        quax* w = val_word(static_cast<std_word>(i));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(qtos(w), names[i - 1]);
        EXPECT_TRUE(w->kind & QK_PERMANENT);
    }
    EXPECT_EQ(stoq("else"), val_word(std_else)); // later texts share the word
    // A flush throws away what is not permanent; the words stay and are still shared.
    mem_flush('r');
    EXPECT_EQ(stoq("else"), val_word(std_else));
    EXPECT_EQ(itoq(1), val_true());
    EXPECT_STREQ(qtos(val_word(std_esc_key)), "esc_key");
}

} // namespace
