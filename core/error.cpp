// Errors: raising, reporting and the exit built-ins (see error.h).
#include "core/error.h"
#include <cstdio>
#include <cstring>
#include "core/entry.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "core/value.h"
#include "platform/os/file.h"

// What errors reach in the interpreter, the global structure, events, message boxes and the
// window system (each a seam until its subsystem exists).
const char* run_current_line_text();
void global_set_int(const char* member, int32_t value);
void global_set_text(const char* member, const char* text);
bool event_do_error(const char* method);
int msg_box_text(const char* title, const char* text, const char* type);
void win_select();           // the current job's top window becomes current
void inp_store_line();       // the current window's input line is stored
extern quax* global_structure; // the global structure (Mem:Ptr)
quax* win_ptr();              // the current window's structure (Win:Ptr)
extern quax run_frame;        // the current stack frame
extern int16_t run_depth;     // the stack depth

int16_t err_number = 0;
int16_t err_dos = 0;
char* err_line = nullptr;
char err_message[80];
int32_t exit_code = 0;
char* exit_message = nullptr;
char* exit_command = nullptr;
void (*err_fatal_trap)() = nullptr;
int (*err_box_hook)(const char* title, const char* text, const char* type) = nullptr;
static bool report_guard = false;
static uint32_t raised_count = 0; // errors recorded as pending, so a report knows whether it met a new one

err_kind err_class(int n) {
    auto s = static_cast<int16_t>(n);
    if (s > 10000 && s < 20000) return ERR_FATAL;
    if (s >= 20000) return ERR_WARNING;
    return ERR_RUNTIME;
}

void err_join(char* out, const char* message, const char* const texts[5]) {
    std::snprintf(out, 80, "%s", message ? message : "");
    for (int i = 0; i < 5 && texts[i]; i++) {
        size_t have = std::strlen(out), add = std::strlen(texts[i]);
        if (have + add + 1 < 80) {
            out[have] = ' ';
            std::memcpy(out + have + 1, texts[i], add + 1);
        }
    }
}

void err_raise(int n, const char* message, const char* t1, const char* t2, const char* t3,
               const char* t4, const char* t5) {
    bool started = state_has(startup_complete);
    if (state_has(error_pending) && started && !(n >= 10000 && n <= 20000)) return;
    const char* const texts[5] = {t1, t2, t3, t4, t5};
    err_join(err_message, message, texts);
    const char* line = run_current_line_text();
    if (!started || err_class(n) == ERR_FATAL) {
        if (err_fatal_trap) err_fatal_trap();
        char text[600];
        std::snprintf(text, sizeof text, "%s%s%s", err_message, line ? "\nExecuting " : "", line ? line : "");
        err_show_fatal(text);
        entry_fatal_exit();
    }
    // A replacing error frees what the one it replaces held.
    if (err_line) mem_far_free(err_line, "QEL");
    err_line = line ? mem_far_strdup("QEL", line) : nullptr;
    err_number = static_cast<int16_t>(n);
    err_dos = static_cast<int16_t>(os_last_error());
    os_clear_error();
    state_set(error_pending);
    raised_count++;
}

int err_box(const char* title, const char* text, const char* type) {
    return err_box_hook ? err_box_hook(title, text, type) : msg_box_text(title, text, type);
}

void err_clear() {
    if (err_line) mem_far_free(err_line, "QEL");
    err_line = nullptr;
    err_number = 0;
    state_clear(error_pending);
}

void err_box_text(char* out, int capacity) {
    int n = std::snprintf(out, static_cast<size_t>(capacity), "%s", err_message);
    if (err_line && n < capacity)
        n += std::snprintf(out + n, static_cast<size_t>(capacity - n), "\n\nExecuting line: %s", err_line);
    if (err_dos && n < capacity)
        std::snprintf(out + n, static_cast<size_t>(capacity - n), "\n\nDOS Error: %s", os_error_text(err_dos));
}

void err_report() {
    if (report_guard || !state_has(error_pending)) return;
    report_guard = true;
    uint32_t reported = raised_count;
    global_set_int("errnum", err_number);
    global_set_int("errdos", err_dos);
    global_set_text("errline", err_line);
    global_set_text("errmsg", err_message);
    // The box shows this error even when the handler raises one that replaces it.
    char method[8], title[16], text[800];
    std::snprintf(method, sizeof method, "%d", err_number);
    std::snprintf(title, sizeof title, "Error %d", err_number);
    err_box_text(text, sizeof text);
    int16_t number = err_number;
    if (!event_do_error(method)) {
        uint8_t stop = quax_return_tf, quit = quit_flag;
        quax_return_tf = 0;
        quit_flag = 0;
        err_box(title, text, "ok!");
        quax_return_tf = stop;
        quit_flag = quit;
    }
    global_set_int("errnum", 0);
    global_set_text("errline", nullptr);
    global_set_text("errmsg", nullptr);
    if (static_cast<uint16_t>(number) < 20000) quax_return_tf = 1;
    // An error that replaced this one while the handler or the box ran waits for the next safe
    // point; only the error reported here is cleared.
    if (raised_count == reported) err_clear();
    report_guard = false;
}

// Keeps a copy of the text when it has any.
static void keep_text(char*& slot, const char* tag, const char* text) {
    if (!text || !text[0]) return;
    if (slot) mem_far_free(slot, tag);
    slot = mem_far_strdup(tag, text);
}

void err_exit(int32_t code, const char* command, const char* message) {
    exit_code = code;
    keep_text(exit_message, "Exit Msg", message);
    keep_text(exit_command, "Exit Cmd", command);
    exit_request();
}

void exit_request() {
    if (!state_has(startup_complete)) entry_end_program();
    win_select();
    inp_store_line();
    if (job_current == 1 || !job_table[1]) quit_flag = 1;
    state_set(exit_requested);
    quax_return_tf = 1;
}

// The built-ins. While the debugger's job is current they speak of the program's job, as slot 0
// saved it when the debugger was entered.
static bool in_debugger() { return job_current == 1 && job_table[0]; }

quax* err_builtin_ptr() {
    global_set_int("numfiles", rec_file_count() - 1);
    global_set_int("memfree", mem_predict_far_left());
    global_set_int("stacklevel", in_debugger() ? job_table[0]->program_depth : run_depth);
    return global_structure;
}

// Stored in the swap file, so that the value stays valid after the frame or window is gone.
static quax* kept_in_swap_file(quax* v) {
    if (v && !q_is_null(v)) store_save_at_level(1, v);
    return v;
}

quax* err_builtin_stack_top() {
    return kept_in_swap_file(in_debugger() ? &job_table[0]->program_frame : &run_frame);
}

quax* err_builtin_win_top() {
    return kept_in_swap_file(in_debugger() ? &job_table[0]->program_window : win_ptr());
}

quax* err_builtin_exit(quax* code, quax* command, quax* message) {
    exit_code = val_get_int(code);
    // One text at a time: a number's text lives in one static buffer.
    keep_text(exit_message, "Exit Msg", qtos(message));
    keep_text(exit_command, "Exit Cmd", qtos(command));
    exit_request();
    return nullptr;
}
