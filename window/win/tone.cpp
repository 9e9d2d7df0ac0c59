// Tones of quaxwin: one note on voice 1 of the sound driver, waited for until the queue is empty.
#include <cstdint>
#include "core/util.h"
#include "core/value.h"
#include "platform/gui/gui.h"

// Quax:Sound's work: a duration of 0 or less makes no sound. The driver takes the frequency as a
// fixed-point number with the hertz in its high 16 bits, so a frequency is held to what 16 bits
// hold rather than shifted out of them.
quax* util_play_tone(int32_t frequency, int32_t duration) {
    if (duration > 0 && gui_open_sound() >= 0) {
        const uint32_t hertz = static_cast<uint32_t>(frequency < 0       ? 0
                                                     : frequency > 65535 ? 65535
                                                                         : frequency);
        gui_set_voice_sound(1, hertz << 16, duration);
        gui_start_sound();
        gui_wait_sound_state(0);
        gui_stop_sound();
        gui_close_sound();
    }
    return val_true();
}
