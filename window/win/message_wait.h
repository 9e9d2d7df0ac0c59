// Waiting for one window message and dispatching it (quaxwin's message pump). False when there
// was none to dispatch or the program is asked to quit.
#pragma once

bool win_wait_message();
// Dispatches one waiting message without waiting; false when none waits.
bool win_pump_message();
