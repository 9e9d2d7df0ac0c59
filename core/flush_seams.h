// The steps of the memory flush that belong to other subsystems, and what the caches need of
// them. Each is filled by its own subsystem; core/flush_seams_stub.cpp stands in until then.
#pragma once
#include <cstdint>

struct quax;

// Input lines: stores the current window's input line into its value.
void inp_store_line();
// The store: saves a value (a changed record is written to its file); the global structure.
void store_save_value(quax* v);
void store_save_global();
// The resident-record counter of the store, reset by the final flush.
void store_reset_resident();
// Frames: stores the current job's frame chain, and loads it back after a flush.
void run_store_frames();
void run_reload_frames();
// Windows: writes windows out (only the first thing found in one-step mode); brings the current
// job's windows back.
bool win_swap_out_all(bool one_step);
void win_restore_job();
// The one-entry class cache and the array element cache.
void class_clear_cache();
void arr_reset_cache();
// The keyboard: the key waiting, 0 when none (polls the device; window/keyboard.h).
uint16_t kbd_poll();
// Record-file block cache: the ageing limit and test; true when the block should be dropped.
extern int16_t rec_cache_age_limit;
bool rec_cache_age(quax* block);
