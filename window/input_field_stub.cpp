// Stand-in for the input line editor's view of a window's input field until it is built: no
// window has an input record, so scrolling works on the whole text area. Weak, so the editor
// replaces it when linked.
#include "window/display.h"

[[gnu::weak]] bool inp_field_rect(const window_record*, int16_t*, int16_t*, int16_t*, int16_t*) {
    return false;
}
