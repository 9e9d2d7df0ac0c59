// Stand-in for quaxwin's blocking message wait until the message pump exists: dispatches one
// message when one is waiting and never blocks, so that a caller that loops on it goes on. Tests
// count the calls.
#include "platform/gui/gui.h"
#include "window/win/message_wait.h"

int win_stub_message_waits = 0;

bool win_wait_message() {
    win_stub_message_waits++;
    gui_msg m;
    if (!gui_peek_message(&m, true)) return false;
    if (m.message == GUI_WM_QUIT) return false;
    gui_translate_message(&m);
    gui_dispatch_message(&m);
    return true;
}
