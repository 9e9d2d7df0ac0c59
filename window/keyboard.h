// The keyboard buffer and key names as the window code uses them: waiting for a key, reading one
// as a key name for the language, emptying the buffer, and the mouse reset at start-up.
#pragma once
#include <cstdint>
#include "core/value.h"

// Waits for the next key code (0 when none can come).
int16_t kbd_wait_key();
// One key as its name, passed through the key event when events is set; null for none.
quax* kbd_read_key(bool events);
void kbd_flush();
void mse_reset();
