#include "tests/unit/interp/fixture.h"
#include <cstring>
#include <strings.h>
#include "core/error.h"
#include "core/memory.h"
#include "lang/builtin.h"
#include "lang/parse.h"
#include "window/window.h"

std::string interp_boxes;

std::string interp_said() {
    // What the program said lies in the window's cells from the top left up to the cursor.
    window_record* w = cur_window;
    if (!w || !w->chars) return "";
    return std::string(reinterpret_cast<const char*>(w->chars), w->currow * w->wid + w->curcol);
}

void interp_clear_said() {
    // The program talks to a window of its own, at level 0 so that no frame's end closes it,
    // and wide enough that nothing it says wraps.
    while (win_delete()) {}
    if (video.screen_rows <= 0) video.screen_rows = 25, video.screen_cols = 80;
    win_create(1, 1, 20, 78, -1, nullptr, "Interp", nullptr, nullptr, nullptr);
}
static int note_box(const char* title, const char* text, const char*) {
    interp_boxes += std::string(title ? title : "") + ": " + (text ? text : "") + "|";
    return 1;
}

void Interp::SetUp() {
    ASSERT_TRUE(arena_init());
    static bool built = false;
    if (!built) {
        int here = 0;
        mem_init_figures(&here); // the budget's figures, so the memory check does not flush at once
        cache_init();
        qinterpreterload();
        built = true;
    }
    interpreter_state = startup_complete;
    quax_return_tf = 0;
    quit_flag = 0;
    err_clear();
    job_free_all();
    job_select(0);
    run_push_first_frame();
    interp_clear_said();
    interp_boxes.clear();
    err_box_hook = note_box;
}

void Interp::TearDown() {
    err_clear();
    while (win_delete()) {}
    run_pop_all_frames();
    job_free_all();
    interpreter_state = 0;
    quax_return_tf = 0;
}

quax* Interp::method(std::initializer_list<const char*> lines) {
    quax* top = nullptr;
    for (const char* l : lines) {
        quax* line = text_append_line(l, top);
        if (!top) top = line;
    }
    std::string head = *lines.begin();
    head = head.substr(0, head.find_first_of(" ("));
    size_t colon = head.find(':');
    std::string cls = colon == std::string::npos ? "quax" : head.substr(0, colon);
    std::string name = colon == std::string::npos ? head : head.substr(colon + 1);
    run_stub_method(cls.c_str(), name.c_str(), top);
    return top;
}

std::string interp_text(quax* v) {
    quax* r = v ? val_resolve(v) : nullptr;
    if (!r) return "~";
    const char* t = qtos(r);
    return t ? t : "?";
}

std::string Interp::run(const char* text) {
    quax_return_tf = 0;
    return interp_text(run_eval_text(stoq(text), nullptr));
}

std::string Interp::local(const char* name) {
    quax* f = frame_find_local(0, stoq(name));
    if (!f) return "(none)";
    return interp_text(&line_entries(line_of(f))[line_of(f)->cursor].value);
}

std::string first_box() { return interp_boxes.substr(0, interp_boxes.find_first_of("\n|")); }
