/*
 * Builds and removes the window that the text tests write into, without going through win_create.
 * SetUp starts the interpreter state, a fresh job and its first frame, and open then needs that
 * job to hang the window on. The record, the job's top and the window globals must agree, since
 * code may read any of them. TearDown undoes this in reverse.
 */
#include "tests/unit/wtext/fixture.h"
#include <cstring>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "lang/builtin.h"
#include "lang/frame.h"
#include "tests/unit/system_once.h"

void WindowText::SetUp() {
    ASSERT_TRUE(arena_init());
    test_start_system_once();
    interpreter_state = startup_complete;
    quax_return_tf = 0;
    err_clear();
    job_free_all();
    job_select(0);
    run_push_first_frame();
    video.display_kind = 0;
    video.screen_rows = 25, video.screen_cols = 80;
}

void WindowText::TearDown() {
    // The window is unlinked from the job before it is freed, so that job_free_all can't come upon
    // it again.
    if (job_slot_current) job_slot_current->top = {};
    if (job_slot_current) job_slot_current->top.window = nullptr;
    if (w) {
        mem_far_free(w->chars, "test");
        mem_far_free(w->attrs, "test");
        mem_far_free(w, "test");
    }
    cur_window = nullptr;
    err_clear();
    run_pop_all_frames();
    job_free_all();
    interpreter_state = 0;
    quax_return_tf = 0;
}

void WindowText::open(int16_t len, int16_t wid, char flrco) {
    w = static_cast<window_record*>(mem_far_alloc(sizeof(window_record), "Window", nullptr));
    uint32_t cells = static_cast<uint32_t>(len * wid);
    w->chars = static_cast<uint8_t*>(mem_far_alloc(cells, "Window Chars", nullptr));
    w->attrs = static_cast<uint8_t*>(mem_far_alloc(cells, "Window Attrs", nullptr));
    std::memset(w->chars, ' ', cells);
    std::memset(w->attrs, 0x07, cells);
    w->row = 2;
    w->col = 3;
    w->len = len;
    w->wid = wid;
    w->flrco = flrco;
    w->magic = 1;
    // The newest window of the job is the current one: win_select finds it there.
    job_slot_current->top.window = w;
    cur_window = w;
    job_slot_current->top.window = w;  // the newest window of the job, as win_select finds it
    win_row = w->row;
    win_col = w->col;
    win_menu_rows = 0;
    win_wid = wid;
    win_len = len;
}

std::string WindowText::row(int16_t r) const {
    // Rows lie one after another without a closing zero, so the width sets the length.
    return std::string(reinterpret_cast<const char*>(w->chars) + r * w->wid, static_cast<size_t>(w->wid));
}

void WindowText::fill(int16_t r, const std::string& text) {
    std::string cells = text;
    // Cuts a longer text as well, so the copy never runs into the next row.
    cells.resize(static_cast<size_t>(w->wid), ' ');
    std::memcpy(w->chars + r * w->wid, cells.data(), cells.size());
}
