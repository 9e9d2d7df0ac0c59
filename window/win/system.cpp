// Quax:System in quaxwin: the command is started and the program goes on at once, as with a
// program started from the desktop. quaxdos runs the command and waits for it (dos/entry.cpp).
#include "platform/os/process.h"
#include "window/window.h"

quax* entry_quax_system(quax* command) {
    const char* text = command ? qtos(command) : nullptr;
    return itoq(os_process_start(text));
}
