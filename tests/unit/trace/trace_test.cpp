// Break points: the line and level tables, the per-line test, shifting on line edits, and the
// Trace built-ins.
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "lang/builtin.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "lang/trace.h"
#include "tests/unit/system_once.h"

namespace {

// A reference to line n of a stored text: its first block and file.
quax stored_line(int32_t block, uint16_t line, int16_t file) {
    // Only the address, size and kind are set; the braces zero the rest, so two references to the
    // same line carry the same bytes.
    quax q{};
    record_address a{block, line, file};
    q_set_addr(&q, a);
    q.size = QS_RECORD;
    q.kind = QK_RECORD;
    return q;
}

quax level(int32_t n) {
    quax q{};
    val_set_int(n, &q);
    return q;
}

// The address is stored as a four-byte block followed by the two-byte line, so the line starts at
// offset 4. It is copied out with memcpy because data is a plain byte area with no promise of
// alignment. The caller must keep i below trace_line_count.
uint16_t line_of_point(int i) {
    uint16_t n;
    std::memcpy(&n, trace_line_points[i].data + 4, 2);
    return n;
}

// The point tables, the jobs and the run state are global, so they are emptied both before and
// after each test. The arena comes up first, and job 0 must be selected before a test reads
// job_table[0]. Depth 1 is the starting depth that level points are compared with.
struct Trace : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        test_start_system_once();
        interpreter_state = startup_complete;
        quax_return_tf = 0;
        err_clear();
        job_free_all();
        job_select(0);
        run_depth = 1;
        trace_clear();
    }
    void TearDown() override {
        err_clear();
        trace_clear();
        job_free_all();
        interpreter_state = 0;
    }
    // A text in memory of n lines.
    static quax* text(int n) {
        // The first append gets a null top and so starts a new text; its line is kept as the top
        // and later lines are added to it.
        quax* top = nullptr;
        for (int i = 0; i < n; i++) {
            quax* l = text_append_line("  x = 1", top);
            if (!top) top = l;
        }
        return top;
    }
};

TEST_F(Trace, LinePointsMatchByTextFileAndLine) {
    quax p = stored_line(40, 3, 2);
    // trace_add answers 0 for a point it added, 1 for one already covered, and -1 with an error
    // when the table is full.
    ASSERT_EQ(trace_add(&p), 0);
    struct {
        quax probe;
        int breaks;
        const char* why;
    } cases[] = {
        {stored_line(40, 3, 2), 1, "the same line"},
        {stored_line(40, 4, 2), 0, "another line of the text"},
        {stored_line(41, 3, 2), 0, "another text"},
        {stored_line(40, 3, 3), 0, "the same record number in another file"},
    };
    for (auto& c : cases) EXPECT_EQ(run_check_break(1, &c.probe), c.breaks) << c.why;
    EXPECT_EQ(run_check_break(1, nullptr), 0) << "no line";

    EXPECT_EQ(trace_add(&p), 1) << "added twice: present, not added";
    EXPECT_EQ(trace_line_count, 1);
}

TEST_F(Trace, TheTablesHoldNineteenAndRefuseTheTwentieth) {
    // The levels must be added in rising order. Level 1 after level 2 would count as covered and
    // give 1, and the level table would not fill.
    for (int i = 0; i < TRACE_MOST_POINTS; i++) {
        quax p = stored_line(40, static_cast<uint16_t>(i + 1), 2);
        quax l = level(i + 1);
        ASSERT_EQ(trace_add(&p), 0);
        // A deeper level is not covered by the shallower ones already there.
        ASSERT_EQ(trace_add(&l), 0);
    }
    quax extra = stored_line(40, 30, 2);
    EXPECT_EQ(trace_add(&extra), -1);
    EXPECT_EQ(err_number, 720);
    EXPECT_EQ(trace_line_count, TRACE_MOST_POINTS) << "the table is unchanged";
    err_clear();

    // Level 30 has to be deeper than every level in the table; a shallower one would be answered
    // with 1 and never reach the check for room.
    quax deeper = level(30);
    EXPECT_EQ(trace_add(&deeper), -1);
    EXPECT_EQ(err_number, 720);
    EXPECT_EQ(trace_level_count, TRACE_MOST_POINTS);
    err_clear();

    quax present = stored_line(40, 7, 2);
    EXPECT_EQ(trace_add(&present), 1) << "a point already there is found on a full table too";
    EXPECT_EQ(err_number, 0);
}

TEST_F(Trace, LevelsStopAtTheirDepthAndAbove) {
    quax two = level(2);
    ASSERT_EQ(trace_add(&two), 0);
    quax line = stored_line(40, 1, 2);
    for (int16_t depth : {1, 2, 3}) {
        run_depth = depth;
        // A level point stops lines at its own depth or nearer the start: level 2 stops depths 1
        // and 2 but lets depth 3 run.
        EXPECT_EQ(run_check_break(0, &line), depth <= 2) << "depth " << depth;
        EXPECT_EQ(run_check_break(1, &line), 0) << "flag 1 asks the line table only";
    }
    quax one = level(1), five = level(5);
    EXPECT_EQ(trace_add(&one), 1) << "level 2 already stops every line level 1 would";
    EXPECT_EQ(trace_add(&five), 0);
    EXPECT_EQ(trace_level_count, 2);
    quax three = level(3);
    // The table holds 2 and 5 here, so deleting from 3 upwards takes 5 and leaves 2, although 3
    // itself was never added.
    trace_builtin_del(&three);
    EXPECT_EQ(trace_level_count, 1) << "levels at or above 3 go";
    EXPECT_EQ(trace_level_points[0], 2);
}

TEST_F(Trace, DeletingByLineOrByTheWholeText) {
    // The second 2 is refused as a duplicate, so this text gets points on 2, 5 and 9; the point in
    // the other text makes four.
    for (uint16_t n : {2, 5, 2, 9}) {
        quax p = stored_line(40, n, 2);
        trace_add(&p);
    }
    quax other = stored_line(50, 5, 2);
    trace_add(&other);
    ASSERT_EQ(trace_line_count, 4) << "line 2 once";

    quax five = stored_line(40, 5, 2);
    EXPECT_EQ(trace_lines('d', 0, &five), 1);
    EXPECT_EQ(trace_line_count, 3);
    EXPECT_EQ(line_of_point(0), 2);
    EXPECT_EQ(line_of_point(1), 9) << "the gap is closed in order";

    quax top = stored_line(40, 0, 2);
    run_remove_break_points(&top);
    ASSERT_EQ(trace_line_count, 1) << "the top line removes every point of its text";
    EXPECT_EQ(run_check_break(1, &other), 1) << "the other text keeps its point";
}

TEST_F(Trace, LinePointsFollowInsertedAndDeletedLines) {
    for (uint16_t n : {4, 8, 12}) {
        quax p = stored_line(40, n, 2);
        trace_add(&p);
    }
    quax other = stored_line(50, 8, 2);
    trace_add(&other);

    quax at2 = stored_line(40, 2, 2);
    // A positive count moves each point at or below the given line down by that many: 4, 8 and 12
    // become 7, 11 and 15.
    run_shift_break_lines(3, &at2); // three lines inserted above them all
    EXPECT_EQ(line_of_point(0), 7);
    EXPECT_EQ(line_of_point(1), 11);
    EXPECT_EQ(line_of_point(2), 15);
    EXPECT_EQ(line_of_point(3), 8) << "another text does not move";

    quax at12 = stored_line(40, 12, 2);
    run_shift_break_lines(2, &at12); // below 7 and 11, above 15
    EXPECT_EQ(line_of_point(0), 7);
    EXPECT_EQ(line_of_point(1), 11);
    EXPECT_EQ(line_of_point(2), 17);

    // Lines 10 and 11 deleted: the point on 11 went with its line, 17 moves up to 15.
    quax at10 = stored_line(40, 10, 2);
    run_shift_break_lines(-2, &at10);
    ASSERT_EQ(trace_line_count, 3);
    EXPECT_EQ(line_of_point(0), 7);
    EXPECT_EQ(line_of_point(1), 15);
    quax nine = stored_line(40, 9, 2);
    EXPECT_EQ(run_check_break(1, &nine), 0) << "no point lands on a line nobody chose";
}

TEST_F(Trace, TheBuiltInsTakeLinesOfTextsInMemory) {
    quax* a = text(4);
    quax* b = text(4);
    // Here null means the point was newly added and true that it was already there.
    EXPECT_EQ(trace_builtin_add(text_get_line(2, a)), nullptr);
    EXPECT_EQ(trace_builtin_add(text_get_line(2, a)), val_true());
    EXPECT_EQ(trace_builtin_add(nullptr), nullptr);
    EXPECT_EQ(trace_line_count + trace_level_count, 1) << "null adds nothing";
    EXPECT_EQ(run_check_break(0, text_get_line(2, a)), 1);
    EXPECT_EQ(run_check_break(0, text_get_line(3, a)), 0);
    EXPECT_EQ(run_check_break(0, text_get_line(2, b)), 0) << "line 2 of another text";
    trace_builtin_del(text_get_line(2, a));
    EXPECT_EQ(trace_line_count, 0);
}

TEST_F(Trace, OnAndOffSetTheStateBitAndTheProgramsDebugByte) {
    trace_builtin_on();
    EXPECT_TRUE(state_has(trace_on));
    // SetUp selected job 0, so its debug byte is the one that has to follow the global state bit.
    EXPECT_EQ(job_table[0]->debug, 1);
    trace_builtin_off();
    EXPECT_FALSE(state_has(trace_on));
    EXPECT_EQ(job_table[0]->debug, 0);
}

TEST_F(Trace, DoAndEndDoNothingWhileTheStopFlagIsSet) {
    trace_builtin_on();
    quax_return_tf = 1;
    EXPECT_EQ(trace_builtin_do(), nullptr);
    EXPECT_TRUE(state_has(trace_on)) << "the trace stays on: nothing ran";
    EXPECT_EQ(trace_builtin_end(), nullptr);
    // SetUp freed all jobs and selected only job 0, so anything in slot 1 could only come from
    // starting the debugger.
    EXPECT_EQ(job_table[1], nullptr) << "the debugger's job was never entered";
}

} // namespace
