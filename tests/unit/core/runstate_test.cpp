/*
 * Checks that clearing one interpreter_state bit leaves the other set, resetting the shared state
 * afterwards.
 */
#include <gtest/gtest.h>
#include "core/runstate.h"

TEST(RunState, BitsSetAndClearIndependently) {
    interpreter_state = 0;
    state_set(startup_complete | memory_low);
    state_clear(memory_low);
    EXPECT_TRUE(state_has(startup_complete));
    EXPECT_FALSE(state_has(memory_low));
    interpreter_state = 0;
}
