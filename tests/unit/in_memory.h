// A fixture for tests of values held in memory: the arena reserved, start-up counted as complete
// (so errors become pending instead of ending the run), no error left over.
#pragma once
#include <gtest/gtest.h>
#include "core/arena.h"
#include "core/error.h"
#include "core/runstate.h"

extern int16_t err_number;

struct InMemory : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        interpreter_state = startup_complete;
        err_clear();
    }
    void TearDown() override {
        err_clear();
        interpreter_state = 0;
    }
};
