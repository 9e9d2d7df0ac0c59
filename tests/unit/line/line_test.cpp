// Line records in memory: making and linking records, growing their entry arrays, and the search
// for references that decides whether a value may go.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/runstate.h"
#include "core/value.h"
#include "tests/unit/in_memory.h"

namespace {

using Lines = InMemory;

// A structure in memory with the given values as its entries.
quax* structure(std::initializer_list<const quax*> values) {
    // The capacity equals the number of values, so the loop can fill the entries without growing
    // the record. The count starts at 0 and rises with each copy.
    quax* s = store_new_record(static_cast<uint16_t>(values.size()), 0, "Struct", nullptr, nullptr);
    line_record* r = line_of(s);
    // quaxcpy leaves out the allocation bits, so an entry refers to the value's record and does
    // not own it. This is what lets tests build shared and cyclic structures.
    for (const quax* v : values) quaxcpy(&line_entries(r)[r->count++].value, v);
    return s;
}

// A reference to a stored record.
quax stored_ref(int32_t block, int16_t file) {
    quax q{};
    q_set_addr(&q, record_address{block, 0, file});
    q.size = QS_RECORD;
    // Without QK_INDIRECT the value is known by its block, line and file alone, and no record
    // needs to be in memory for it.
    q.kind = QK_RECORD;
    return q;
}

uint16_t line_number(const quax* v) {
    uint16_t n;
    // The line number sits in bytes 4 and 5 of the value's data; memcpy reads it without asking
    // for alignment.
    std::memcpy(&n, v->data + 4, 2);
    return n;
}

TEST_F(Lines, ANewRecordStandsAloneWithItsText) {
    quax* v = store_new_record(3, LR_TEXT_LINE, "textadd", "   indented", nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->size, QS_RECORD);
    EXPECT_EQ(v->kind, QK_RECORD | QK_INDIRECT | QK_ALLOCATED);
    EXPECT_EQ(q_target(v), v) << "held in memory, its bytes 0-3 reach itself";
    line_record* r = line_of(v);
    EXPECT_EQ(r->flags, LR_TEXT_LINE | LR_TOP | LR_CHANGED);
    EXPECT_EQ(line_top(r), v);
    EXPECT_STREQ(line_text(r), "   indented");
    // The three leading blanks are counted as the indent and also stay in the text.
    EXPECT_EQ(r->indent, 3);
    EXPECT_EQ(r->capacity, 3);
    EXPECT_EQ(r->count, 0);
    // A reference to it (the head copied without its allocation bits) reaches the same record.
    quax ref;
    quaxcpy(&ref, v);
    EXPECT_EQ(line_value(&ref), v);
}

TEST_F(Lines, ALineAfterTheLastLineExtendsTheText) {
    quax* top = store_new_record(0, LR_TEXT_LINE, "textadd", "one", nullptr);
    quax* second = store_new_record(0, LR_TEXT_LINE, "textadd", "two", top);
    quax* third = store_new_record(0, LR_TEXT_LINE, "textadd", "three", second);
    line_record* t = line_of(top);
    // line_count holds the lines after the top one, so a text of three lines has 2, which is also
    // the number of its last line.
    EXPECT_EQ(t->line_count, 2);
    EXPECT_EQ(t->flags & (LR_CHANGED | LR_PAGES_CHANGED), LR_CHANGED | LR_PAGES_CHANGED);
    EXPECT_EQ(line_number(second), 1);
    EXPECT_EQ(line_number(third), 2);
    EXPECT_EQ(line_next(t), second);
    EXPECT_EQ(line_next(line_of(second)), third);
    EXPECT_EQ(line_top(line_of(third)), top);
    EXPECT_FALSE(line_of(third)->flags & LR_TOP);
    // A record that is no text line does not count as a line of the text.
    store_new_record(0, 0, "Struct", nullptr, third);
    EXPECT_EQ(t->line_count, 2);
}

// A stored line whose next line is already in the record cache: the cached copy is the one linked.
TEST_F(Lines, ALineAfterAStoredLineJoinsTheRecordCache) {
    // Builds a record in memory and then gives it the look of a stored one: QK_INDIRECT goes, and
    // the self-reference is replaced by the address of a line in block 5 of file 2.
    auto stored = [](const char* text, uint16_t line) {
        quax* v = store_new_record(0, LR_TEXT_LINE, "Stored", text, nullptr);
        v->kind = QK_RECORD | QK_ALLOCATED;
        q_set_addr(v, record_address{5, line, 2});
        return v;
    };
    quax* top = stored("top", 0);
    quax* cached = stored("cached", 1);
    cache_add('r', cached);

    // The call returns the cached record, and the text "fresh" is not used. A second copy of the
    // same address would leave two records in memory for one stored line.
    quax* next = store_new_record(0, LR_TEXT_LINE, "textadd", "fresh", top);
    EXPECT_EQ(next, cached);
    EXPECT_EQ(line_next(line_of(top)), cached);
    EXPECT_EQ(line_top(line_of(cached)), top);
    EXPECT_STREQ(line_text(line_of(cached)), "cached");
    EXPECT_EQ(line_of(top)->line_count, 1);

    // Not cached yet: the new line is added to the cache.
    quax* third = store_new_record(0, LR_TEXT_LINE, "textadd", "third", cached);
    // Its number follows from the line before it, 1 + 1 = 2, and no record of that address was in
    // the cache.
    EXPECT_EQ(line_number(third), 2);
    EXPECT_EQ(cache_find('r', 0, third), third);
}

TEST_F(Lines, GrowingKeepsEntriesAndStopsAt256) {
    quax* s = store_new_record(2, 0, "Struct", nullptr, nullptr);
    line_record* r = line_of(s);
    quax* seven = itoq(7);
    quaxcpy(&line_entries(r)[0].value, seven);
    r->count = 1;
    // A new record is already marked as changed, so the flag is cleared to show that growing sets
    // it.
    r->flags = 0;

    EXPECT_EQ(store_grow_record(s, 256), 1);
    EXPECT_EQ(r->capacity, 256);
    EXPECT_EQ(q_int(&line_entries(r)[0].value), 7);
    EXPECT_TRUE(r->flags & LR_CHANGED);
    word_entry* array = line_entries(r);
    EXPECT_EQ(store_grow_record(s, 256), 1);
    EXPECT_EQ(line_entries(r), array) << "big enough: nothing changes";

    // 256 entries is the limit. A request for 257 returns 0 with error 334 and leaves capacity and
    // array as they were, so the caller can go on using the record.
    EXPECT_EQ(store_grow_record(s, 257), 0);
    EXPECT_EQ(err_number, 334);
    EXPECT_EQ(r->capacity, 256);
    EXPECT_EQ(line_entries(r), array);
    // The null record is answered before the limit is tested, so even 300 succeeds.
    EXPECT_EQ(store_grow_record(nullptr, 300), 1) << "a null record needs no room";
}

TEST_F(Lines, TheSearchFindsReferencesThroughNestedStructures) {
    quax* v = store_new_record(0, 0, "Struct", nullptr, nullptr);
    quax* inner = structure({itoq(5), v});
    quax* outer = structure({stoq("a long text value"), inner});
    // The path is outer's entry 1, then inner's entry 1, which refers to v; the text and the
    // number on the way are passed over.
    EXPECT_EQ(store_find_reference(nullptr, v, outer), 1);
    EXPECT_EQ(store_find_reference(nullptr, v, v), 1) << "a structure is its own reference";
    quax* other = store_new_record(0, 0, "Struct", nullptr, nullptr);
    EXPECT_EQ(store_find_reference(nullptr, other, outer), 0);
}

TEST_F(Lines, ACycleOfStructuresEndsTheSearch) {
    quax* v = store_new_record(0, 0, "Struct", nullptr, nullptr);
    quax* a = structure({itoq(1), itoq(2)});
    quax* b = structure({a});
    // The entries are overwritten after b exists, since a had to be made first to be put into b.
    quaxcpy(&line_entries(line_of(a))[1].value, b); // a refers to b, b to a
    quaxcpy(&line_entries(line_of(a))[0].value, a); // and a to itself
    // v is nowhere in the ring, so no match can end the search; it has to notice records that it
    // is already visiting.
    EXPECT_EQ(store_find_reference(nullptr, v, a), 0);
    // The search changed nothing on the way.
    EXPECT_EQ(line_value(&line_entries(line_of(a))[1].value), b);
    EXPECT_EQ(line_value(&line_entries(line_of(b))[0].value), a);
}

TEST_F(Lines, NullingGoesOnToTheEnd) {
    quax* v = store_new_record(0, 0, "Struct", nullptr, nullptr);
    quax* inner = structure({v, itoq(3)});
    quax* outer = structure({v, inner});
    // Both records start as changed; with the flags at 0, a set flag below can only come from the
    // nulling.
    line_of(inner)->flags = line_of(outer)->flags = 0;
    // With "n" the search nulls a match and goes on instead of stopping there. It returns 0
    // because no reference is left, so 0 does not mean that none was found.
    EXPECT_EQ(store_find_reference("n", v, outer), 0);
    EXPECT_EQ(q_far(&line_entries(line_of(outer))[0].value), FAR_NULL);
    EXPECT_EQ(q_far(&line_entries(line_of(inner))[0].value), FAR_NULL);
    EXPECT_EQ(q_int(&line_entries(line_of(inner))[1].value), 3);
    EXPECT_TRUE(line_of(outer)->flags & LR_CHANGED);
    EXPECT_TRUE(line_of(inner)->flags & LR_CHANGED);
    EXPECT_EQ(store_find_reference(nullptr, v, outer), 0);
}

TEST_F(Lines, StoredValuesMatchByRecordAndFile) {
    // The three differ in one part at a time: seven and nine share file 2, while nine and
    // elsewhere share block 9.
    quax seven = stored_ref(7, 2), nine = stored_ref(9, 2), elsewhere = stored_ref(9, 3);
    quax* s = structure({&nine, &elsewhere});
    EXPECT_EQ(store_find_reference(nullptr, &seven, s), 0);
    EXPECT_EQ(store_find_reference("f", &seven, s), 1) << "any record of file 2";
    quax* t = structure({&elsewhere});
    // The only entry lies in file 3, so "f" finds nothing; adding "a" drops the comparison of
    // files too.
    EXPECT_EQ(store_find_reference("f", &seven, t), 0);
    EXPECT_EQ(store_find_reference("af", &seven, t), 1) << "any record of any file";
    quax* u = structure({&seven});
    EXPECT_EQ(store_find_reference(nullptr, &seven, u), 1);
}

TEST_F(Lines, AFramesCurrentLineIsNotFollowed) {
    quax* v = store_new_record(0, 0, "Struct", nullptr, nullptr);
    quax* holder = structure({v});
    quax* frame = structure({holder});
    // In a frame, entry 0 is the current line, and the search skips it. With the flag cleared
    // below, the same entry is followed and v is found through holder.
    line_of(frame)->flags = LR_FRAME;
    EXPECT_EQ(store_find_reference(nullptr, v, frame), 0);
    line_of(frame)->flags = 0;
    EXPECT_EQ(store_find_reference(nullptr, v, frame), 1);
}

// The search beyond one structure: the jobs' return values and stacks, and the windows.
struct Jobs : InMemory {
    job_slot slot{};
    quax texts[2]{}, structures[2]{};
    job_slot* saved[2]{};
    void SetUp() override {
        InMemory::SetUp();
        std::copy(job_table, job_table + 2, saved);
        job_table[0] = &slot;
        job_table[1] = nullptr;
        // The two counts must match the length of the arrays set below, since the search can only
        // learn from them how far to go.
        slot.window_counter = slot.array_capacity = 2;
        slot.window_texts = texts;
        slot.window_structures = structures;
    }
    void TearDown() override {
        // slot dies with the fixture, so the table gets its old pointers back before the base
        // class tears down.
        std::copy(saved, saved + 2, job_table);
        InMemory::TearDown();
    }
};

TEST_F(Jobs, ReferencesFromStacksAndReturnValues) {
    quax* v = store_new_record(0, 0, "Struct", nullptr, nullptr);
    EXPECT_EQ(store_find_reference_anywhere(nullptr, v), 0);
    quax* caller = structure({itoq(1), v});
    // Entry 1 of each frame leads on: the job's current frame reaches caller, and caller's entry 1
    // reaches v. Entry 0 is only a filler.
    quax* frame = structure({itoq(1), caller}); // its "from" entry reaches the caller
    quaxcpy(&slot.current_frame, frame);
    EXPECT_EQ(store_find_reference_anywhere(nullptr, v), 1);
    EXPECT_EQ(store_find_reference_anywhere("n", v), 0);
    // The entry is nulled in the caller's own record, not in a copy, so the job's stack no longer
    // holds v at all.
    EXPECT_EQ(q_far(&line_entries(line_of(caller))[1].value), FAR_NULL);

    quaxcpy(&slot.return_value, v);
    EXPECT_EQ(store_find_reference_anywhere(nullptr, v), 1);
    store_find_reference_anywhere("n", v);
    EXPECT_EQ(q_far(&slot.return_value), FAR_NULL);
}

TEST_F(Jobs, ReferencesFromWindows) {
    quax* top = store_new_record(0, LR_TEXT_LINE, "textadd", "shown", nullptr);
    quax* second = store_new_record(0, LR_TEXT_LINE, "textadd", "text", top);
    EXPECT_EQ(store_find_window_reference(0, second), 0);
    // The window refers to the top line only, yet the search for the second line succeeds: showing
    // any line of a text keeps all its lines in use.
    quaxcpy(&texts[1], top);
    EXPECT_EQ(store_find_window_reference(0, second), 1) << "a window shows the text";
    // The window's text is replaced by a number, so the matches below can only come from
    // window_structures.
    quaxcpy(&texts[1], itoq(0));

    quax* v = store_new_record(0, 0, "Struct", nullptr, nullptr);
    quaxcpy(&structures[0], structure({itoq(1), v}));
    EXPECT_EQ(store_find_window_reference(0, v), 1);
    // With 1 as the first argument the call nulls what it finds and returns 0, as "n" does in the
    // other searches.
    EXPECT_EQ(store_find_window_reference(1, v), 0);
    EXPECT_EQ(store_find_window_reference(0, v), 0) << "the flag nulled it";
}

} // namespace
