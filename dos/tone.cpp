// Tones of quaxdos: the PC speaker sounds at the frequency while the program waits the duration.
#include <cstdint>
#include "core/util.h"
#include "core/value.h"
#include "platform/pc/pc.h"

// Quax:Sound's work: a duration of 0 or less makes no sound. A frequency the speaker's divider
// cannot take (0 or less, or above what 16 bits hold) is held to its range rather than divided by.
quax* util_play_tone(int32_t frequency, int32_t duration) {
    if (duration > 0) {
        uint16_t hertz = static_cast<uint16_t>(frequency < 19 ? 19 : frequency > 65535 ? 65535 : frequency);
        pc_port_tone(hertz, static_cast<uint32_t>(duration));
    }
    return val_true();
}
