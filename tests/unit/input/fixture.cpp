/*
 * Sets up and clears the state an input test runs in, and gives the tests plain strings to
 * compare. SetUp must finish before a window is opened; open leaves that window in w, and field
 * then makes the input record that in() reads through w. Reading back goes either to the window's
 * cells or to the edit line and text behind them, which can differ until a line is stored. Without
 * an input record the text readers give a placeholder or an empty list, but placing the cursor
 * needs a real one.
 */
#include "tests/unit/input/fixture.h"
#include <cstring>
#include "core/arena.h"
#include "core/cache.h"
#include "core/memory.h"
#include "lang/builtin.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "tests/unit/system_once.h"
#include "window/wtext.h"

void InputField::SetUp() {
    ASSERT_TRUE(arena_init());
    test_start_system_once();
    job_free_all();
    RecordFiles::SetUp();
    interpreter_state = startup_complete;
    quax_return_tf = 0;
    err_clear();
    video.screen_rows = 25;
    video.screen_cols = 80;
    video.display_kind = 0;
    run_push_first_frame();
}

void InputField::TearDown() {
    while (win_delete()) {}
    err_clear();
    run_pop_all_frames();
    mem_flush('r');  // nothing of this test's swap file stays in the caches
    RecordFiles::TearDown();
    job_free_all();
    interpreter_state = 0;
    quax_return_tf = 0;
}

void InputField::open(int16_t len, int16_t wid, std::initializer_list<const char*> text, const char* flrco) {
    quax* top = nullptr;
    for (const char* l : text) {
        quax* line = text_append_line(l, top);
        if (!top) top = line;
    }
    // top stays at the first line while later ones are appended to it, so this one copy stands for
    // the whole text.
    quax kept{};
    quaxcpy(&kept, top);
    win_create(2, 3, len, wid, -1, nullptr, "Field", nullptr, flrco, top ? &kept : nullptr);
    w = cur_window;
}

void InputField::field(int16_t row, int16_t col, int16_t len, int16_t wid, const char* value) {
    // As Line:Out places a field, without ending it afterwards.
    if (row) win_goto_row(static_cast<int16_t>(row - 1), false);
    // Callers count rows and columns from 1 and the window from 0; a 0 leaves the cursor where it
    // is.
    if (col) win_goto_col(static_cast<int16_t>(col - 1));
    inp_open();
    inp_setup(row, col, len, wid, value ? stoq(value) : nullptr);
    if (in() && in()->inplen > 1) inp_show_all();
    else inp_show_line();
}

std::string InputField::edit_line() const {
    return in() && in()->buffer ? in()->buffer : "(none)";
}

std::string InputField::row(int16_t r) const {
    // The cells are one block of wid bytes per row with no terminator, hence the explicit length:
    // with wid 30, row 1 starts at byte 30.
    return std::string(reinterpret_cast<const char*>(w->chars) + r * w->wid, static_cast<size_t>(w->wid));
}

std::vector<std::string> InputField::lines() const {
    std::vector<std::string> out;
    quax* v = in() ? line_value(&in()->field_value) : nullptr;
    for (quax* l = v ? text_get_top(v) : nullptr; l; l = text_get_next(l)) {
        line_record* r = line_get(l);
        const char* t = r ? line_text(r) : nullptr;
        out.push_back(t ? t : "");
    }
    return out;
}

std::string InputField::run(const char* text) {
    quax_return_tf = 0;
    quax* r = run_eval_text(stoq(text), nullptr);
    quax* v = r ? val_resolve(r) : nullptr;
    const char* t = v ? qtos(v) : nullptr;
    // A value that has no text gives "?", so it can't be mistaken for null.
    return v ? (t ? t : "?") : "~";
}

void InputField::cursor_at(int16_t p) {
    // Takes off the columns scrolled out at the left: with inpcol 2 and view_col 3, position 5 is
    // window column 4.
    w->curcol = static_cast<int16_t>(in()->inpcol + p - in()->view_col);
}
