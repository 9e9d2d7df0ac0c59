// A program's job with its first frame and a 25 by 80 screen, for the window tests; start-up
// counts as complete, so errors are run-time errors and windows get their structures.
#pragma once
#include <gtest/gtest.h>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "lang/builtin.h"
#include "lang/frame.h"
#include "tests/unit/system_once.h"
#include "window/window.h"

struct WindowTest : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        test_start_system_once();
        video.screen_rows = 25;
        video.screen_cols = 80;
        interpreter_state = startup_complete; // an error is then a run-time error, not fatal
        err_clear();
        job_free_all();
        job_select(0);
        run_push_first_frame();
    }
    void TearDown() override {
        while (win_delete()) {}
        err_clear();
        run_pop_all_frames();
        job_free_all();
        interpreter_state = 0;
    }
};
