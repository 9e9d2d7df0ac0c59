// The interpreter's frames, blocks and calls.
//
// One stack frame per running method or evaluated text: a structure record tagged "Stack" whose
// entry 0 ("method") holds the frame's current line, entry 1 ("from") the caller's frame, the
// entries up to the first operand slot the named locals, and the entries above it the operand
// stack of the line being evaluated. This module pushes and pops frames and operands, binds
// parameters, walks a method's lines block by block by indentation, calls built-ins (0 to 10
// arguments) and language methods, runs texts in a frame of their own (Quax:Do) and makes the
// check that comes before every line.
#pragma once
#include <cstdint>
#include <cstring>
#include "core/cache.h"
#include "core/line.h"
#include "core/value.h"
#include "lang/builtin.h"

// A built-in's handler, type-erased: it takes as many quax* as its argument count and gives a
// quax*; run_handler_cast makes one from any handler.
using run_handler = builtin_handler;
template <typename F> inline run_handler run_handler_cast(F f) { return reinterpret_cast<run_handler>(f); }
struct run_builtin {
    run_handler handler;
    int16_t argc;
};

// --- Interpreter globals (saved and restored by job switches through the job slot) -------------
extern quax run_frame;              // the current frame (a reference to its record), or null
extern int16_t run_depth;           // the stack depth; the first frame is depth 1
extern quax* run_current_line;      // the loaded line being run, or null
extern int32_t run_operand_base;    // operands below it are not a call's arguments; -1 for none
extern quax run_pending_block;      // the first line of the block under the line, or null
extern int16_t run_word_index;      // the word being evaluated
extern const char* run_line_text;   // the text of the line being run (for error reports)
extern quax run_stored_top;         // the top frame as run_store_frames left it
extern int32_t run_edit_marker[2];  // per job: depth of the frame whose line an edit moved

// The record of the current frame (its heap head), or null. It is asked for at nearly every step
// of a line, and once the frames have been stored it is found through the record cache: the last
// answer stands while run_frame holds the same reference and the record cache is unchanged.
extern quax run_frame_head_key;
extern quax* run_frame_head_found;
extern uint64_t run_frame_head_generation;
quax* run_frame_head_lookup();
inline quax* run_frame_head() {
    if (run_frame_head_found && run_frame_head_generation == cache_records_generation &&
        std::memcmp(&run_frame_head_key, &run_frame, sizeof run_frame) == 0)
        return run_frame_head_found;
    return run_frame_head_lookup();
}
const char* run_current_line_text();

// --- Frames and operands -------------------------------------------------------------------------
void run_push_frame();
void run_pop_frame();
void run_push_first_frame();
void run_pop_all_frames();
void run_push_operand(uint8_t flags, const quax* value, const quax* class_part);
// The popped entry's value, still in place (null for a null value or an empty stack).
quax* run_pop_operand();
quax* run_pop_result(); // the memory copy of run_pop_operand
void frame_add_local(quax* name, quax* value);
// The frame holding the local (cursor = its entry), or null. walk: go on into the callers.
quax* frame_find_local(int walk, quax* name);
void bind_parameters(quax* caller);
// The current frame's operand count (its entry count), and cutting it back.
uint16_t run_operand_count();
void run_cut_operands(uint16_t count);

// --- Lines and blocks ----------------------------------------------------------------------------
void run_load_line(quax* frame = nullptr);
void run_set_line(quax* line);
void run_next_line();
uint16_t run_line_indent(uint16_t def);
void run_skip_block(uint16_t indent);
void run_block(uint16_t min_indent, int line_flag);
quax* run_eval_text(quax* text, quax* result);
void run_line_check(int break_flag);
// The first line after the current one that has text, or null.
quax* run_next_text_line(quax* line);

// --- Calls ---------------------------------------------------------------------------------------
// The four bytes a prepared entry keeps for a handler, and back.
uint32_t run_handler_id(run_handler h);
run_handler run_handler_of(uint32_t id);
// Calls a built-in with its arguments taken from the operand stack (see call_builtin).
quax* run_call_handler(run_handler h, int argc);
quax* call_builtin(const word_entry* e);
void call_method(quax* class_value, quax* method, word_entry* e);
// The standard words "method" and "from" and other class parts the interpreter uses.
quax* run_word(const char* text);

void run_store_frames();
void run_reload_frames();

// Lines a statement word keeps while its block runs (the loop line of For and While). A memory
// flush inside the block frees the loaded lines of texts, so such a line is held as a value that
// is stored with the frames and found again through its record afterwards. Holds are released
// in the reverse order of taking them.
int run_hold_line(quax* line);
void run_rehold_line(int hold, quax* line);
quax* run_held_line(int hold);  // the loaded line, or null
void run_release_line(int hold);
int run_scan_frame_lines(char mode, int n, quax* line);

// Quax:Do (text, job).
quax* quax_builtin_do(quax* text, quax* job);

// --- What the interpreter asks of the built-in table and the classes ---------------------------
// A built-in of the class (null: classless) and name, through the built-in table.
int run_builtin_find(quax* class_value, quax* method, run_builtin* out);
// The text (top line) of a method of the class, following parents; null when none
// (lang/lookup_stub.cpp, which also holds method texts in memory until data files hold them).
quax* run_method_find(quax* class_value, quax* method);
void run_stub_method(const char* class_name, const char* method, quax* text);
