// The wait for a locked record file in quaxwin: before each new try, when no key is pending and
// the program is not quitting, a waiting window message is dispatched, so the windows stay alive
// while another instance holds the file. The wait never blocks in the queue: the other instance
// letting go sends no message, and a wait for one would outlast the lock.
#include <ctime>
#include "core/blocklink.h"
#include "core/flush_seams.h"
#include "core/runstate.h"
#include "window/win/message_wait.h"

void rec_between_lock_tries() {
    const win_user_wait user;
    if (!kbd_poll() && !quit_flag && win_pump_message()) return;
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
}
