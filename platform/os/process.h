// Processes: commands run through the host's command interpreter, /bin/sh -c.
//
// Running a command is the job of the callers (the exit command, Quax:System), so the text is
// handed to the interpreter as it stands. Output buffered in this process is written out first,
// so it comes before the command's.
#pragma once

// Runs the command and waits for it: its exit status (128 + the signal when a signal ended it),
// or -1 when the interpreter could not be started. An empty or null command starts the
// interpreter for the user to type at; it returns when the user leaves it.
int os_process_run(const char* command);

// Claims the one running instance of a program, named by key (its program file): true when no
// other process holds the claim. The claim lasts until this process ends; a process that ends in
// any way gives it up. The claim is a lock on a private file in the user's runtime directory.
bool os_instance_claim(const char* key);

// Starts the command and goes on without waiting for it, as a program started from the desktop
// does; the command runs in a session of its own and is never waited for. 0 when the interpreter
// started, else an error code as the platform's program loader gives them: 2 when it could not be
// run, 8 when no process could be made.
int os_process_start(const char* command);
