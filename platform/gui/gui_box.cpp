// Message boxes: the button set of each box type, which button Enter and Esc stand for, the hot
// letters; and the front door that hands the box to the backend (a dialog window under x11, the
// key script when headless).
#include "platform/gui/gui_model.h"
#include <cctype>

int gui_box_buttons(uint16_t type, gui_box_button out[3]) {
    switch (type & 0x0F) {
    case GUI_MB_OKCANCEL:
        out[0] = {GUI_ID_OK, "&Ok"};
        out[1] = {GUI_ID_CANCEL, "&Cancel"};
        return 2;
    case GUI_MB_YESNOCANCEL:
        out[0] = {GUI_ID_YES, "&Yes"};
        out[1] = {GUI_ID_NO, "&No"};
        out[2] = {GUI_ID_CANCEL, "&Cancel"};
        return 3;
    case GUI_MB_YESNO:
        out[0] = {GUI_ID_YES, "&Yes"};
        out[1] = {GUI_ID_NO, "&No"};
        return 2;
    default:
        out[0] = {GUI_ID_OK, "&Ok"};
        return 1;
    }
}

int gui_box_default(uint16_t type) {
    gui_box_button b[3];
    int n = gui_box_buttons(type, b);
    int i = ((type & 0xF00) >> 8);
    return b[i < n ? i : 0].id;
}

// Esc answers Cancel where the box has one, Ok on a box with Ok alone, and does nothing on a box
// that asks Yes or No.
int gui_box_escape(uint16_t type) {
    gui_box_button b[3];
    int n = gui_box_buttons(type, b);
    for (int i = 0; i < n; i++)
        if (b[i].id == GUI_ID_CANCEL) return GUI_ID_CANCEL;
    return n == 1 ? GUI_ID_OK : 0;
}

int gui_box_hot(uint16_t type, int chr) {
    gui_box_button b[3];
    int n = gui_box_buttons(type, b);
    for (int i = 0; i < n; i++)
        if (std::tolower(uint8_t(b[i].label[1])) == std::tolower(chr)) return b[i].id;
    return 0;
}

int gui_message_box(gui_handle owner, std::string_view text, std::string_view caption,
                    uint16_t type) {
    if (!gui_open()) return 0;
    if (gui_track.owner) gui_track_end();
    gui_release_capture();
    return gui_be->message_box(owner, text, caption, type);
}
