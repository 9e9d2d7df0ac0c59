// Errors: raising, reporting and the exit built-ins.
//
// Every failure is a number with a message. err_raise records it; while the interpreter runs the
// error becomes pending and is reported at the next safe point by err_report, which lets the
// program's "error" event handle it and otherwise shows a box. Further text pieces (up to five)
// are joined by one blank while the message stays under 80 characters; the list ends at the
// first null piece. The number decides what follows:
//   below 20000 (and 10000)       run-time error: the running method chain stops
//   above 10000 and below 20000   fatal: a box, then the program ends
//   20000 and above               warning: execution goes on
// 10000 and 20000 replace an error already pending; other errors raised meanwhile are lost. Every
// error before start-up is complete is fatal.
//
// The code given to Quax:Exit is kept apart from the pending error's number, so an error pending
// at the exit keeps its own message and an exit inside an "error" handler keeps its code.
#pragma once
#include <cstdint>

void err_raise(int n, const char* message, const char* t1 = nullptr, const char* t2 = nullptr,
               const char* t3 = nullptr, const char* t4 = nullptr, const char* t5 = nullptr);
void err_clear();
void err_report();

enum err_kind : uint8_t { ERR_RUNTIME, ERR_FATAL, ERR_WARNING };
// The class of an error number (after start-up; before it every error is fatal).
err_kind err_class(int n);
// The message with the further texts joined (at most five, ending at the first null): a text is
// joined by one blank when the result stays below 80 characters, else left out.
void err_join(char* out, const char* message, const char* const texts[5]);

extern int16_t err_number;     // "errnum": the pending error's number
extern int16_t err_dos;        // "errdos": the host error of the file call that failed, or 0
extern char* err_line;         // "errline": the line being run when the error was raised ("QEL")
extern char err_message[80];   // "errmsg"
extern int16_t exit_code;      // the code given to Quax:Exit
extern char* exit_message;     // the message given to Quax:Exit ("Exit Msg"), or null
extern char* exit_command;     // the command given to Quax:Exit ("Exit Cmd"), or null

// The text of the box of an unanswered error (errmsg, the line, the host error) into out.
void err_box_text(char* out, int capacity);

// Quax:Exit: keeps the code and, when they have text, the command and the message; then asks to
// end the run.
void err_exit(int32_t code, const char* command, const char* message);
// Ends the run: the program when the debugger's job runs it or no debugger job exists, else only
// the current run of the program's job.
void exit_request();

// The built-ins Quax:Ptr, Quax:StackTop, Quax:WinTop and Quax:Exit (Code, Command, Message).
struct quax;
quax* err_builtin_ptr();
quax* err_builtin_stack_top();
quax* err_builtin_win_top();
quax* err_builtin_exit(quax* code, quax* command, quax* message);

// Shows the box of a fatal error (a form of each program: dos/error.cpp, window/win/error.cpp).
void err_show_fatal(const char* text);
