// The message box of quaxdos: a window of the system's own window types drawn in cells.
#include "window/msgbox.h"

bool msg_box_form(uint8_t box_type, bool error, const char* title, quax* text, bool expand) {
    return msg_box_in_cells(box_type, error, title, text, expand);
}
