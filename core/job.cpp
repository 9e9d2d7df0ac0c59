// Job slots (see job.h).
#include "core/job.h"
#include <cstring>
#include "core/entry.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"

// Seams until frames, events, windows, the keyboard and record files exist (lang/frame_stub.cpp,
// lang/event_stub.cpp, window/keyboard_stub.cpp).
extern quax run_frame;        // the current stack frame
extern int16_t run_depth;     // the stack depth
void run_store_frames();
void run_reload_frames();
void run_load_line(quax* frame);
void run_push_first_frame();
bool event_do(const char* method, const char* type);
int inp_pending_key();
void inp_clear_pending_key();

job_slot* job_table[2] = {nullptr, nullptr};
job_slot* job_slot_current = nullptr;
int16_t job_current = 0;

// Selecting the current slot again saves and reloads it. The result is 0 both for slot 0 and when
// no slot is current, so a caller cannot tell the two apart. A negative n changes nothing either.
int16_t job_select(int n) {
    int16_t was = (job_slot_current && job_slot_current == job_table[0]) ? 0 : job_slot_current ? 1 : 0;
    int16_t default_file = rec_file_counter();
    if (n >= 2 || n < 0) return was;
    if (job_slot_current) {
        run_store_frames();
        run_reload_frames();
        job_slot_current->current_frame = run_frame;
        job_slot_current->stop_flag = quax_return_tf;
        job_slot_current->depth = run_depth;
        win_save_job_screen();
        // A slot made below starts with the file number of the job being left; the first slot of
        // all takes rec_file_counter() instead.
        default_file = job_slot_current->file_number;
    }
    job_current = static_cast<int16_t>(n);
    bool fresh = false;
    if (!job_table[n]) {
        job_table[n] = static_cast<job_slot*>(mem_near_alloc(sizeof(job_slot), "New Job", nullptr));
        if (!job_table[n]) return was;
        // Zero is the empty state the rest of the file tests for: null arrays, no swap record,
        // depth 0.
        std::memset(job_table[n], 0, sizeof(job_slot));
        fresh = true;
    }
    job_slot_current = job_table[n];
    run_frame = job_slot_current->current_frame;
    run_load_line(&run_frame);
    run_depth = job_slot_current->depth;
    quax_return_tf = job_slot_current->stop_flag;
    if (fresh) {
        job_slot_current->file_number = default_file;
        // Only the debugger's job gets a first frame here. A fresh slot 0 goes on with the zeroed
        // frame and depth 0.
        if (n == 1) {
            run_depth = 1;
            run_push_first_frame();
        }
    }
    if (win_display_started()) win_restore_job();
    return was;
}

void job_free_all() {
    // The loop variable is a reference, so setting it to null clears the table entry itself.
    for (job_slot*& s : job_table) {
        if (!s) continue;
        if (s->screen.block.image) mem_far_free(s->screen.block.image, "QBF");
        if (s->window_structures) mem_far_free(s->window_structures, "QST");
        if (s->window_texts) mem_far_free(s->window_texts, "QTX");
        mem_near_free(s, "QQQ");
        s = nullptr;
    }
    job_slot_current = nullptr;
    job_current = 0;
    entry_free_paths();
}

// Writes one window array as a swap-file record and frees it.
static void swap_out_array(job_slot* s, quax*& array, int32_t& block) {
    if (!array) return;
    // An entry takes 10 bytes, so a capacity of 40 writes 400.
    int32_t b = rec_swap_write(array, s->array_capacity * 10u);
    if (b <= 0) return; // left in memory: nothing is lost
    mem_far_free(array, "SJB");
    array = nullptr;
    block = b;
}

// Array and block trade places: a non-zero block means the array is on disk. The size is worked
// out again from array_capacity, so that must not change while the array is out. On failure the
// block is kept and a later call can try again.
static void swap_in_array(job_slot* s, quax*& array, int32_t& block) {
    if (!block) return;
    uint32_t bytes = s->array_capacity * 10u;
    auto* a = static_cast<quax*>(mem_far_alloc(bytes ? bytes : 10, "Res Job Stru", nullptr));
    if (!a || !rec_swap_read(block, a, bytes)) {
        if (a) mem_far_free(a, "SJB");
        return;
    }
    // The record is deleted only once its contents are in memory, as until then it is the sole
    // copy.
    rec_swap_delete(block);
    array = a;
    block = 0;
}

// Both slots are written out, whichever is current.
void job_swap_out() {
    for (job_slot* s : job_table)
        if (s) {
            swap_out_array(s, s->window_structures, s->structures_block);
            swap_out_array(s, s->window_texts, s->texts_block);
        }
}

void job_swap_in() {
    for (job_slot* s : job_table)
        if (s) {
            swap_in_array(s, s->window_structures, s->structures_block);
            swap_in_array(s, s->window_texts, s->texts_block);
        }
}

void job_handle_break_key() {
    if (inp_pending_key() != JOB_BREAK_KEY) return;
    // Cleared before the event runs, so the same key is not still pending inside the handler, and
    // cleared even when the break is then dropped.
    inp_clear_pending_key();
    // In the debugger's job the break is dropped.
    if (!q_is_null(&run_frame) && job_current == 0 && job_slot_current == job_table[0])
        event_do("ctrl_break_key", "key");
}

bool job_exists(int n) { return n >= 0 && n < 2 && job_table[n] != nullptr; }

int16_t job_file_number() { return job_slot_current ? job_slot_current->file_number : 0; }

// The other job's saved values stay as they are.
void job_clear_program_values() {
    if (!job_slot_current) return;
    job_slot_current->program_frame = {};
    job_slot_current->program_window = {};
}
