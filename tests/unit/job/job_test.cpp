// The two job slots: selection, what is saved and restored, the window arrays around the shell,
// the Ctrl-Break key and freeing.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/value.h"
#include "window/keyboard.h"

// Stand-ins that the tests steer.
extern quax run_frame;
// Checks that the two job slots keep their states apart. The state of the current job lives in
// globals such as run_depth, run_frame and quax_return_tf, and job_select moves it into the slot
// being left and out of the slot being entered. The tests set these globals directly and compare
// them after switching. They also send the window arrays through the swap file and look at what
// the Ctrl-Break key does in each job.
extern int16_t run_depth;
extern bool (*event_stub_handler)(const char* method, const char* type);

namespace {

// The globals are reset along with the slots, because a slot takes over whatever they hold when it
// is left.
struct JobTest : testing::Test {
    void SetUp() override {
        job_free_all();
        quax_return_tf = 0;
        run_depth = 0;
        run_frame = {};
    }
    void TearDown() override { job_free_all(); }
};

TEST_F(JobTest, SelectSavesTheLeftSlotAndLoadsTheEnteredOne) {
    EXPECT_EQ(job_select(0), 0) << "no slot was current";
    ASSERT_NE(job_table[0], nullptr);
    job_table[0]->file_number = 3;
    run_depth = 5;
    quax_return_tf = 1;
    // The address is only a mark to recognise the frame by when slot 0 is loaded again; the test
    // does not follow it.
    q_set_far(&run_frame, 0x1234);
    run_frame.kind = QK_RECORD;

    // job_select returns the slot that was current before the call, here 0.
    EXPECT_EQ(job_select(1), 0);
    ASSERT_NE(job_table[1], nullptr);
    EXPECT_EQ(job_current, 1);
    EXPECT_EQ(job_table[1]->file_number, 3) << "a new slot takes the file of the job that was current";
    EXPECT_EQ(run_depth, 1) << "the debugger's job starts with one frame";
    EXPECT_EQ(quax_return_tf, 0);
    EXPECT_FALSE(q_is_null(&run_frame)) << "its first frame";

    EXPECT_EQ(job_select(2), 1) << "2 and above change nothing";
    EXPECT_EQ(job_current, 1);

    // The depth is changed in the global alone. Selecting slot 1 again must not load an older
    // saved value over it; the 2 reaches the slot only when slot 0 is selected.
    run_depth = 2;
    EXPECT_EQ(job_select(1), 1) << "selecting the current slot keeps its state";
    EXPECT_EQ(run_depth, 2);

    EXPECT_EQ(job_select(0), 1);
    EXPECT_EQ(run_depth, 5);
    EXPECT_EQ(quax_return_tf, 1);
    EXPECT_EQ(q_far(&run_frame), 0x1234u);
    EXPECT_EQ(job_table[1]->depth, 2);
}

TEST_F(JobTest, WindowArraysGoToTheSwapFileAndBack) {
    job_select(0);
    job_select(1);
    // The buffers and the opened swap file must be there before job_swap_out, which has to put the
    // arrays somewhere.
    rec_alloc_buffers();
    rec_prepare_swap_file();
    rec_open_swap_file();
    for (job_slot* s : job_table) {
        s->array_capacity = 4;
        s->window_texts = static_cast<quax*>(mem_far_alloc(40, "Win Texts", nullptr));
        s->window_structures = static_cast<quax*>(mem_far_alloc(40, "Win Arrs", nullptr));
        // Each of the four blocks has its own letter, so contents that came back to the wrong slot
        // or the wrong array would show.
        std::memset(s->window_texts, s == job_table[0] ? 'a' : 'b', 40);
        std::memset(s->window_structures, s == job_table[0] ? 'c' : 'd', 40);
    }
    job_swap_out();
    for (job_slot* s : job_table) {
        EXPECT_EQ(s->window_texts, nullptr);
        EXPECT_EQ(s->window_structures, nullptr);
        // A block number other than 0 marks the texts as swapped out. job_swap_in sets it back to
        // 0.
        EXPECT_NE(s->texts_block, 0);
    }
    job_swap_in();
    for (job_slot* s : job_table) {
        ASSERT_NE(s->window_texts, nullptr);
        ASSERT_NE(s->window_structures, nullptr);
        EXPECT_EQ(s->texts_block, 0);
        char t = s == job_table[0] ? 'a' : 'b', st = s == job_table[0] ? 'c' : 'd';
        EXPECT_EQ(std::string(reinterpret_cast<char*>(s->window_texts), 40), std::string(40, t));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(s->window_structures), 40), std::string(40, st));
    }
    rec_close_all(false);
}

std::string fired;
// Notes type and method in the order they are fired, as in "key:ctrl_break_key;", so that an empty
// string proves that no event was raised.
bool record_event(const char* method, const char* type) {
    fired += std::string(type) + ":" + method + ";";
    return true;
}

TEST_F(JobTest, BreakKeyEntersTheDebuggerOnlyFromTheProgramsJob) {
    event_stub_handler = record_event;
    fired.clear();
    job_select(0);
    job_select(1);
    pending_key = JOB_BREAK_KEY;
    job_handle_break_key();
    EXPECT_EQ(pending_key, 0) << "cleared in the debugger's job";
    EXPECT_EQ(fired, "") << "and dropped there";

    job_select(0);
    // The program's job is given a frame that is not null before the key is tried.
    run_frame.kind = QK_RECORD;
    q_set_far(&run_frame, 0x40);
    pending_key = 'a';
    job_handle_break_key();
    EXPECT_EQ(pending_key, 'a') << "another key is left alone";
    pending_key = JOB_BREAK_KEY;
    job_handle_break_key();
    EXPECT_EQ(pending_key, 0);
    EXPECT_EQ(fired, "key:ctrl_break_key;");
    // The handler is a global that the fixture does not reset, so the test takes it out itself.
    event_stub_handler = nullptr;
}

TEST_F(JobTest, FreeAllLeavesNoSlot) {
    job_select(0);
    job_select(1);
    job_free_all();
    EXPECT_EQ(job_table[0], nullptr);
    EXPECT_EQ(job_table[1], nullptr);
    EXPECT_EQ(job_slot_current, nullptr);
    // After freeing, selection starts afresh, and 0 is again the answer when no slot was current.
    EXPECT_EQ(job_select(0), 0);
}

} // namespace
