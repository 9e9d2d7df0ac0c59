// Waiting for one window message and dispatching it (quaxwin's message pump). False when there
// was none to dispatch or the program is asked to quit.
#pragma once
#include "platform/gui/gui.h"

bool win_wait_message();
// Dispatches one waiting message without waiting; false when none waits.
bool win_pump_message();

// Held over the pumps of a wait for the user (a key wait, a poll for keys, a delay a key may
// end), also when it runs inside a pump that only dispatches what waits; the display's own
// pumps hold it off. A scripted user acts only while the program waits for it.
struct win_user_wait {
    const bool was;
    explicit win_user_wait(bool on = true) : was(gui_set_awaiting_user(on)) {}
    ~win_user_wait() { gui_set_awaiting_user(was); }
    win_user_wait(const win_user_wait&) = delete;
    win_user_wait& operator=(const win_user_wait&) = delete;
};
