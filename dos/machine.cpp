// The machine-level services of quaxdos that reach the PC (see core/machine.h).
#include "core/machine.h"
#include "platform/pc/pc.h"

// The enhanced and plain reads both pass the raw BIOS word through kbd_key_of_word, so callers see
// one kind of key value. The peeks ask only whether a key waits and leave it in the buffer.
uint16_t kbd_bios_read() { return kbd_key_of_word(pc_kbd_read()); }
uint16_t kbd_bios_read_ext() { return kbd_key_of_word(pc_kbd_read_ext()); }
int kbd_bios_peek() { return pc_kbd_peek(nullptr) ? 1 : 0; }
int kbd_bios_peek_ext() { return pc_kbd_peek_ext(nullptr) ? 1 : 0; }

void scr_write_run(uint8_t page, uint8_t character, uint8_t attribute, uint8_t row, uint8_t col, uint16_t count) {
    pc_video_set_cursor(page, row, col);
    pc_video_write_cells(page, character, attribute, count);
}

void scr_set_cursor(uint8_t page, uint8_t row, uint8_t col) { pc_video_set_cursor(page, row, col); }

uint16_t mse_driver_reset() { return pc_mouse_reset(nullptr); }
