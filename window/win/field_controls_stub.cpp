// Stand-in for the native controls of the field list until it is built: there are none, so every
// cell is drawn. Weak, so the field list replaces it when linked.
#include "window/win/display.h"

[[gnu::weak]] bool fld_native_control_at(const window_record*, int16_t, int16_t, int16_t, int16_t*,
                                         int16_t*) {
    return false;
}
