// The mouse driver: position in text-mode pixels (8 a cell), buttons, the cursor's show count
// and the software text cursor.
//
// The backends move the mouse and press its buttons; the driver only reports. The text cursor is
// laid over the cell under the mouse when the screen is shown, never written into video memory.
#include "platform/pc/machine.h"

#include <algorithm>

namespace {

bool present = false;
int show_count = -1; // the cursor shows while this is 0
int row = 12, col = 40;
uint16_t held = 0;       // buttons down
uint16_t clicked = 0;    // buttons down until the next report
bool click_seen = false; // a click was reported down; the next report shows it up
uint16_t screen_mask = 0x77FF, cursor_mask = 0x7700;

} // namespace

void pc_mouse_reset_state(bool has_mouse) {
    present = has_mouse;
    show_count = -1;
    row = pc_video_rows() / 2, col = pc_video_cols() / 2;
    held = clicked = 0;
    click_seen = false;
    screen_mask = 0x77FF, cursor_mask = 0x7700;
}

uint16_t pc_mouse_reset(uint16_t* buttons) {
    pc_machine_need();
    const bool had = present;
    pc_mouse_reset_state(had);
    if (buttons) *buttons = had ? 3 : 0;
    return had ? 0xFFFF : 0;
}

void pc_mouse_show() {
    pc_machine_need();
    if (show_count < 0) ++show_count;
}
void pc_mouse_hide() {
    pc_machine_need();
    --show_count;
}

pc_mouse_status pc_mouse_get() {
    pc_machine_need();
    const uint16_t buttons = held | clicked;
    click_seen = clicked != 0;
    clicked = 0;
    return {buttons, static_cast<uint16_t>(col * 8), static_cast<uint16_t>(row * 8)};
}

void pc_mouse_text_cursor(uint16_t kind, uint16_t screen, uint16_t cursor) {
    pc_machine_need();
    if (kind != 0) return; // the hardware text cursor is not offered
    screen_mask = screen, cursor_mask = cursor;
}

// ---- For the backends ---------------------------------------------------------------------------

bool pc_mouse_visible() {
    return present && show_count >= 0;
}
int pc_mouse_row() {
    return row;
}
int pc_mouse_col() {
    return col;
}
uint16_t pc_mouse_overlay(uint16_t cell) {
    return static_cast<uint16_t>((cell & screen_mask) ^ cursor_mask);
}

void pc_mouse_move(int r, int c) {
    row = std::clamp(r, 0, pc_video_rows() - 1);
    col = std::clamp(c, 0, pc_video_cols() - 1);
}
void pc_mouse_buttons(uint16_t buttons) {
    held = buttons & 7;
}
uint16_t pc_mouse_held() {
    return held;
}
void pc_mouse_click(uint16_t button) {
    clicked |= button & 7;
}
bool pc_mouse_settled() {
    return clicked == 0 && !click_seen;
}
void pc_mouse_settle() {
    clicked = 0, click_seen = false;
}
