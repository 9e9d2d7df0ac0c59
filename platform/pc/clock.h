// The PC's time of day is the clock of platform/os. These names are kept for the tests that still
// read the clock through them; new code calls os_clock_* directly.
#pragma once
#include "platform/os/clock.h"

#include <cstdint>

inline void pc_clock_reset(bool virtual_time) {
    os_clock_set_virtual(virtual_time);
}
inline uint32_t pc_clock_now() {
    return static_cast<uint32_t>(os_clock_hundredths());
}
inline void pc_clock_wait(uint32_t hundredths) {
    os_clock_wait(static_cast<int32_t>(hundredths));
}
