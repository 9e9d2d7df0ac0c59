// Stand-in for the store's text pages, arrays and the message window, until they are built (see
// lang/source_seams.h): no page is written or read (a text reads as ended at once), no array is
// made and nothing is shown. Weak, so each real module replaces its part when linked.
#include "lang/source_seams.h"

[[gnu::weak]] void store_write_text_page(uint16_t, uint16_t, uint16_t, int32_t, uint8_t*, quax*) {}
[[gnu::weak]] void store_update_page_header(uint32_t, int32_t, record_address*, int32_t) {}
[[gnu::weak]] void store_read_next_page(quax* text, uint8_t*) {
    if (text) text->kind = 0;
}
[[gnu::weak]] void store_delete_text(quax*) {}
[[gnu::weak]] quax* arr_new() { return nullptr; }
[[gnu::weak]] quax* arr_get_element(int32_t, quax*) { return nullptr; }
[[gnu::weak]] void win_open_message(const char*) {}
[[gnu::weak]] void win_write_line(const char*) {}
[[gnu::weak]] void win_close_message() {}
