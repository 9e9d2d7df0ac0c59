// The wait for a locked record file in quaxdos: the tries follow each other, with only a pause of
// 2 ms between them so that a long wait does not keep a processor busy.
#include <ctime>
#include "core/blocklink.h"

void rec_between_lock_tries() {
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
}
