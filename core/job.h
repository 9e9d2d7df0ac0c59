// Job slots: the program's job (slot 0) and the debugger's job (slot 1).
//
// Each job has its own windows, window values, event handlers, frames, stack depth, stop flag
// and current record file. Selecting a job saves the interpreter's globals into the slot being
// left and loads them from the slot being entered. Slots are made on first selection.
#pragma once
#include <cstdint>
#include "core/value.h"
#include "window/window.h"

struct event_record;

struct job_slot {
    window_link top;                  // the job's newest window, in memory or written out
    saved_background screen;          // the job's saved screen (image freed "QBF")
    quax last_key;                    // the name of the last key read
    uint8_t block_hidden;             // the marked block of edit windows is not shown
    uint8_t break_flag;               // set by Break, cleared by the loop words
    uint16_t window_counter;          // number of the next window (at most 512)
    uint16_t array_capacity;          // entries of the two window arrays
    quax* window_texts;               // by window number ("Win Texts")
    quax* window_structures;          // by window number ("Win Arrs")
    int32_t texts_block;              // swap-file record of window_texts while written out
    int32_t structures_block;         // swap-file record of window_structures while written out
    event_record* events;             // newest first
    quax current_frame;               // the job's frame while the job is not current
    quax program_frame;               // the frame when an event handler was last entered
    quax program_window;              // the current window structure at that moment
    int16_t depth;                    // stack depth while the job is not current
    int16_t program_depth;            // stack depth at that moment
    uint8_t at_method_top;
    uint8_t debug;
    uint8_t stop_flag;                // quax_return_tf while the job is not current
    uint8_t continue_flag;
    int16_t file_number;              // 0 none, 1 the swap file, 2 and up data files
    quax return_value;
};

extern job_slot* job_table[2];
extern job_slot* job_slot_current; // null until a slot is first selected
extern int16_t job_current;        // 0 or 1

inline constexpr int16_t JOB_BREAK_KEY = 813;

// Makes slot n current; the slot that was current (0 also when none was). n of 2 or more changes
// nothing and only gives that number.
int16_t job_select(int n);
// Frees both slots (without selecting them: their frames are not touched) and the path copies.
void job_free_all();
// Writes the window arrays of both slots to the swap file and frees them; reads them back.
void job_swap_out();
void job_swap_in();
// Slot n has been made.
bool job_exists(int n);
// The current job's record file: 0 none, 1 the swap file, 2 and up data files.
int16_t job_file_number();
// Forgets the current slot's saved program frame and window structure.
void job_clear_program_values();
// Before a line runs: a pending Ctrl-Break key enters the debugger from the program's job.
void job_handle_break_key();
