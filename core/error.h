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

// When set, a fatal error calls this in place of the fatal box and the end of the process. Only
// the fuzz targets set it: it must not return (it jumps back to the target's loop).
extern void (*err_fatal_trap)();
// The box of an error (unanswered or fatal): a message box with the title and the text; tests
// that watch the boxes put their own here (null in a real run).
extern int (*err_box_hook)(const char* title, const char* text, const char* type);
int err_box(const char* title, const char* text, const char* type);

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

// Every error the shared code raises, with its message as assembled: each text of the moment
// (shown here in angle brackets) is joined to the fixed pieces by one blank. A raiser passes the
// fixed pieces and the texts in this order. quaxdos adds numbers of its own (printer ports,
// screen save areas).
struct err_table_entry {
    int16_t number;
    const char* form;
};
inline constexpr err_table_entry err_table[] = {
    {101, "Could not delete method <method name>"},
    {105, "Cannot open file <file name>"},
    {106, "File <file number> not found"},
    {106, "Can't read pack file <file name>"},
    {106, "Can't find count in pack file <file name>"},
    {106, "Can't write to pack file <file name>"},
    {106, "Can't read <file name>"},
    {106, "Can't write <file name>"},
    {106, "Can't open <file name> for block write"},
    {106, "Can't write block to <file name>"},
    {107, "Project file not open"},
    {108, "Can't write to <file name>"},
    {113, "File <file name> not locked"},
    {116, "File <file number> not found"},
    {128, "Can't close file <file name>"},
    {128, "Can't open file <file name>"},
    {130, "Cannot back up file <file name>"},
    {130, "Cannot rename file <file name>"},
    {133, "Could not read file buffer length <number of bytes>"},
    {137, "Cannot Read in file <file name>"},
    {138, "Cannot seek, file <file name>"},
    {139, "Cannot write to file <file name>"},
    {213, "Unable to access windows printer <printer name>"},
    {222, "Unknown window item <item word>"},
    {222, "Error setting time to %0.2d:%0.2d:%0.2d"},
    {222, "Error setting date to %0.2d/%0.2d/%0.2d"},
    {222, "File <file name> is not dBase III"},
    {222, "Cannot print file <file name>"},
    {222, "Unknown Report Item <item word>"},
    {254, "Unknown Win:Block command <command word>"},
    {301, "Misplaced 'else'"},
    {301, "Use \"thru\", not \"to\""},
    {302, "Bad syntax for \"=\" in For function"},
    {302, "Cannot rebuild swap file"},
    {303, "Cannot rebuild active program"},
    {304, "Missing value <name> in For function"},
    {304, "Lost value <name> in For function"},
    {333, "File \"QUAXFNCS.DAT\" not found"},
    {333, "Input line too long (512 character max)"},
    {333, "Too many parameters (limit 10) in function call"},
    {333, "Too many ops"},
    {334, "Cannot exceed 256 elements in structure or line"},
    {402, "Bad flag in newcopy"},
    {404, "Lost text top"},
    {405, "Bad record"},
    {408, "Cannot read line <line number> of text"},
    {602, "Illegal brackets for array"},
    {604, "Missing [ in array"},
    {605, "Illegal unary operation"},
    {606, "Not an array"},
    {606, "Not an Array in \"Arr:Add\" or \"Arr:Del\""},
    {702, "Unable to move <text> to <text>"},
    {705, "Assignment of stack"},
    {707, "Can't find <class> : <method>"},
    {708, "Can't find Class: <class>"},
    {711, "What is <word> ?"},
    {712, "Don't know how to <line text>"},
    {716, "Bad word data"},
    {716, "Mismatched parentheses in <line text>"},
    {720, "Can't find method <class> : <method>"},
    {720, "New <name> is not at method top"},
    {720, "Too many break points"},
    {801, "Too many windows, limit 512"},
    {801, "Unknown message type <type word>"},
    {805, "Can't set justification <letter>"},
    {10000, "INI: Cannot write file <file name>"},
    {10001, "INI: Cannot use multiuser mode without SHARE.EXE loaded"},
    {10001, "To run another instance of QUAX, you must set 'Multiuser=Yes' in the INI file"},
    {10103, "Bad free offset from  <caller's tag>"},
    {10104, "Can not unlink memory!!"},
    {10111, "Unknown block flag in <file name>"},
    {10111, "Out of windows memory"},
    {10200, "Cannot reload memory"},
    {10201, "Cannot load cache"},
    {10222, "NDEL buffer exceeded"},
    {10222, "INI: Equal sign required <line>"},
    {10222, "INI: unknown command: <line>"},
    {10222, "INI: Unknown command <word>"},
    {10222, "INI: Unknown color <word>"},
    {10300, "Out of Memory"},
    {10312, "Illegal file map type <type word>"},
    {10312, "Missing file map for <name>"},
    {10501, "Underflow count %d at %lx"},
    {10901, "Lost name, now <text>"},
    {20103, "Buffer already freed: <buffer's tag> at <caller's tag>"},
    {20103, "Buffer overrun: <buffer's tag> at <caller's tag>"},
    {20107, "File 0 error, record <block number>"},
    {20108, "Delete root not deleted in <file name>"},
    {20109, "Delete root not deleted in <file name>"},
    {20110, "Bad delete root in <file name>"},
    {20112, "Attempt to read deleted record in <file name>"},
    {20115, "Record 0 Error in <file name>"},
    {20122, "Cannot open QREPORT.LST"},
    {20123, "Cannot find file <file name>"},
    {20127, "Can't free <name>"},
    {20130, "Cannot unlink file"},
    {20134, "Seek error byte <position> in file <file name>"},
    {20134, "Cannot seek to byte <position> in file <file name>"},
    {20135, "Cannot resize file <file name>"},
    {20136, "Record size %d is too long, limit %d in file <file name>"},
    {20701, "Exceeded buffer size (512 Bytes)"},
    {20707, "Element <name> is not a member of Class <class>"},
    {20721, "Mismatched brackets in <text>"},
    {20802, "Can't set attribute <attribute word>"},
};

extern int16_t err_number;     // "errnum": the pending error's number
extern int16_t err_dos;        // "errdos": the host error of the file call that failed, or 0
extern char* err_line;         // "errline": the line being run when the error was raised ("QEL")
extern char err_message[80];   // "errmsg"
extern int32_t exit_code;      // the code given to Quax:Exit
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
