// Stand-in for quaxwin's message pump until it is built: one waiting message is translated and
// dispatched; false when none waits or the program is asked to quit.
#include "platform/gui/gui.h"
#include "window/win/message_wait.h"

[[gnu::weak]] bool win_pump_message() {
    gui_msg m;
    if (!gui_peek_message(&m, true) || m.message == GUI_WM_QUIT) return false;
    gui_translate_message(&m);
    gui_dispatch_message(&m);
    return true;
}
