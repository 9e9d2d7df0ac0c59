// Ctrl-Break and Ctrl-C: the vectors, the flag their handler sets, the break's own key.
#include "pc_fixture.h"
#include "platform/pc/machine.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> breaks{0};
void count_break() {
    breaks.fetch_add(1);
}

// The DOS layer's test of its flag: read and cleared in one step.
bool test_break() {
    return breaks.exchange(0) != 0;
}

TEST(Break, VectorsAndBreakCheckingReadBack) {
    pc_test_start();
    EXPECT_EQ(pc_break_get_vector(pc_vector_break), nullptr);
    pc_break_set_vector(pc_vector_break, count_break);
    pc_break_set_vector(pc_vector_ctrl_c, count_break);
    EXPECT_EQ(pc_break_get_vector(pc_vector_break), count_break);
    EXPECT_EQ(pc_break_get_vector(pc_vector_ctrl_c), count_break);
    pc_break_set_checking(1);
    EXPECT_EQ(pc_break_get_checking(), 1);
    pc_break_set_vector(pc_vector_break, nullptr);
    EXPECT_EQ(pc_break_get_vector(pc_vector_break), nullptr);
}

TEST(Break, ScriptBreakSetsTheFlagAndLeavesItsKeyForOneRead) {
    pc_test_start("\"a\" break \"b\"");
    pc_break_set_vector(pc_vector_break, count_break);
    breaks = 0;
    EXPECT_EQ(pc_test_next_word(), 0x1E61);
    uint16_t word;
    while (!test_break())
        EXPECT_FALSE(pc_kbd_peek_ext(&word)); // the break's key stays hidden
    EXPECT_FALSE(test_break());               // cleared by the test
    EXPECT_EQ(pc_kbd_read_ext(), 0x0000);     // what the poll reads for the break
    EXPECT_EQ(pc_test_next_word(), 0x3062);
}

TEST(Break, TheBreaksKeyComesBeforeKeysTypedAheadAndTheRestDrains) {
    pc_test_start("{ \"ab\" break } \"z\"");
    pc_break_set_vector(pc_vector_break, count_break);
    breaks = 0;
    uint16_t word;
    while (!test_break())
        pc_kbd_peek_ext(&word);
    // The DOS poll: the flag, then one key, then the keyboard emptied.
    EXPECT_EQ(pc_kbd_read_ext(), 0x0000);
    int drained = 0;
    for (; pc_kbd_peek_ext(&word); ++drained)
        pc_kbd_read_ext();
    EXPECT_EQ(drained, 2);
    EXPECT_EQ(pc_test_next_word(), 0x2C7A); // and the keyboard goes on
}

TEST(Break, CtrlCWithoutAHandlerIsAnOrdinaryKey) {
    pc_test_start();
    pc_kbd_break(pc_vector_ctrl_c);
    uint16_t word = 0;
    EXPECT_TRUE(pc_kbd_peek_ext(&word));
    EXPECT_EQ(word, 0x2E03);
}

TEST(Break, WithoutAHandlerTheScriptBreakIsDropped) {
    pc_test_start("break \"b\"");
    EXPECT_EQ(pc_test_next_word(), 0x3062);
}

TEST(Break, SigintRunsTheBreakVector) {
    pc_test_start();
    pc_break_set_vector(pc_vector_break, count_break);
    breaks = 0;
    std::raise(SIGINT);
    EXPECT_TRUE(test_break());
    EXPECT_FALSE(test_break());
    uint16_t word;
    EXPECT_FALSE(pc_kbd_peek_ext(&word));
    EXPECT_EQ(pc_kbd_read_ext(), 0x0000);
}

TEST(Break, SigintWithoutAHandlerEndsTheProgram) {
    EXPECT_EXIT(
        {
            pc_test_start();
            std::raise(SIGINT);
        },
        testing::KilledBySignal(SIGINT), "");
}

} // namespace
