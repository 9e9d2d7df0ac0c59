// Entry, start-up and shutdown.
//
// Both programs enter through quaxmain, which runs start-up (quaxinit), the project, and, while
// no user data file is current or the debugger's job exists, the debugger and the project again
// until the quit flag is set; it ends with quaxbye. A translated program starts and ends through
// the same three routines.
//
// quaxinit and quaxbye have a form in each program (dos/entry.cpp, window/win/entry.cpp); the
// steps the two forms share are the entry_ functions below, defined in core/entry.cpp.
//
// The exit status: the code given to Quax:Exit, held to 0-255 (a code that does not fit becomes
// 255, never 0). The fatal path always ends the process, through one shutdown; a fatal error
// raised while that shutdown (or any quaxbye) runs ends the process at once. A fatal end is never
// status 0: it is the Quax:Exit code when one was set, else 1.
#pragma once
#include <cstdint>
#include <string>

int16_t quaxmain(int argc, char** argv, const char* arguments);
void quaxinit(int argc, char** argv, const char* arguments);
// The process status (see above). When start-up never completed it ends the process itself.
int quaxbye();

// Quax:System (command), quaxdos: suspends the program, runs the command through the host's
// interpreter (an empty one starts the interpreter for the user, left with EXIT) and brings the
// program back. The command's status as an integer value (null for 0; -1 when the interpreter
// could not be started). Defined by the quaxdos form only.
struct quax;
quax* entry_quax_system(quax* command);

// The fatal path, called by err_raise after the fatal box: shuts down once and ends the process.
[[noreturn]] void entry_fatal_exit();
// The exit request before start-up completed: quaxbye, which ends the process.
[[noreturn]] void entry_end_program();

// The program path (module file name, "QPTH") and the start directory ("QCDR"); empty texts
// when the host does not tell them. entry_free_paths releases both (with the job slots).
extern char* entry_program_path;
extern char* entry_start_dir;
void entry_free_paths();

// The process status for an exit code: the code when it fits 0-255, else 255.
int entry_exit_status(int32_t code);
// The status of a fatal end: as above, but 1 for a code of 0.
int entry_fatal_status(int32_t code);
// True while quaxbye runs (a fatal error then ends the process at once).
extern bool entry_in_shutdown;
// True once the fatal path has begun.
bool entry_fatal_path();

// --- Steps shared by the two forms of quaxinit and quaxbye ------------------------------------
// First call, after the program's own first steps: the memory figures are set by the caller.
// Keeps the program path and the start directory.
void entry_keep_paths();
// First call, from the record buffers through the random seed (steps 6-14).
void entry_first_init_rest();
// Later calls: unwinds both jobs, flushes memory and reopens the swap file.
void entry_reinit();
// Every call, at its end: the global member "args" (the program path followed by the tail, which
// begins with its blank) and "path", and the global event handlers.
void entry_init_tail(const std::string& args_tail);
// quaxbye of both forms: when start-up had completed, the pending error, unwinding, the start
// directory, the levels and the final flush; then give_back (the form's devices; started tells
// whether start-up had completed); then, when it had, the record files, the INI tables, the jobs
// and the memory report; then the form's exit step (the exit command or message). Ends the
// process when start-up never completed or the fatal path runs, else gives the status.
int entry_bye(void (*give_back)(bool started), void (*exit_step)());
