// The message boxes of quaxwin: native message boxes of the window system, owned by the current
// window; the exit message of Quax:Exit and the fatal error come this way too.
#include <string>
#include "core/job.h"
#include "core/memory.h"
#include "core/value.h"
#include "platform/gui/gui.h"
#include "window/magic.h"
#include "window/msgbox.h"
#include "window/window.h"

namespace {

std::string expanded(bool expand, const char* text) {
    char* e = magic_expand(expand, text ? text : "");
    std::string out = e ? e : "";
    if (e) mem_far_free(e, "MMS");
    return out;
}

} // namespace

bool msg_box_form(uint8_t box_type, bool error, const char* title, quax* text, bool expand) {
    const std::string body = msg_text_lines(text, expand);
    uint16_t type = box_type == MSG_CANCEL ? GUI_MB_OKCANCEL
                    : box_type == MSG_YES  ? GUI_MB_YESNO
                    : box_type == MSG_NO   ? GUI_MB_YESNO | GUI_MB_DEFBUTTON2
                                           : GUI_MB_OK;
    if (error) type |= GUI_MB_ICONEXCLAMATION;
    win_load_current();
    const gui_handle owner = cur_window ? static_cast<gui_handle>(cur_window->hwnd) : 0;
    const int answer = gui_message_box(owner, body, expanded(expand, title), type);
    // The box's answer is the job's last key, as a key that leaves a box in cells is: Esc (or
    // closing it) for Cancel, none for a button. A key from before the box must not pass for one
    // typed in it (an editor asks whether to save on Esc, and Esc in the box means go on).
    if (job_slot_current) {
        if (answer == GUI_ID_CANCEL) quaxcpy(&job_slot_current->last_key, val_word(std_esc_key));
        else job_slot_current->last_key = quax{};
    }
    return answer == GUI_ID_OK || answer == GUI_ID_YES;
}

void win_message_box(const char* text, const char* caption) {
    gui_message_box(0, text ? text : "", caption ? caption : "", GUI_MB_OK | GUI_MB_ICONEXCLAMATION);
}
