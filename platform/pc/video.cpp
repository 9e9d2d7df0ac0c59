// Text-mode video memory and the video BIOS.
//
// Eight display pages of 80 columns by the screen's rows lie one after another, each starting on
// a 4 KB boundary as on a colour adapter; page 0 is at the start of video memory. The backend
// shows the active page. Every BIOS call clips to the screen: a cell outside it is never touched.
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int page_count = 8;
constexpr int max_page_bytes = 0x8000;
constexpr int cols = 80;

uint8_t memory[page_count * max_page_bytes];
std::vector<uint8_t> snapshot; // the active page as last compared
int rows = 25;
int page_stride = 4096;
uint8_t mode = 3;
uint8_t active_page = 0;
uint8_t shape_start = 6, shape_end = 7;
struct {
    uint8_t row, col;
} cursors[page_count];
uint32_t generation = 1, seen_generation = 0; // bumped by cursor and page changes

uint8_t* page_base(uint8_t page) {
    return memory + (page % page_count) * page_stride;
}

void clear_page(uint8_t page) {
    uint8_t* p = page_base(page);
    for (int i = 0; i < rows * cols; ++i)
        p[2 * i] = ' ', p[2 * i + 1] = 0x07;
}

// Moves the rows of a rectangle by n (up for n > 0); rows that come free are blanked.
void scroll(int n, uint8_t attribute, int top, int left, int bottom, int right) {
    bottom = std::min(bottom, rows - 1);
    right = std::min(right, cols - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1, width = right - left + 1;
    if (n == 0 || std::abs(n) >= height) n = height;
    uint8_t* p = page_base(active_page);
    auto row_at = [&](int r) { return p + (r * cols + left) * 2; };
    if (n > 0) {
        for (int r = top; r + n <= bottom; ++r)
            std::memcpy(row_at(r), row_at(r + n), width * 2);
    } else {
        for (int r = bottom; r + n >= top; --r)
            std::memcpy(row_at(r), row_at(r + n), width * 2);
    }
    const int blank_from = n > 0 ? bottom - n + 1 : top, blank_to = n > 0 ? bottom : top - n - 1;
    for (int r = blank_from; r <= blank_to; ++r)
        for (int c = 0; c < width; ++c)
            row_at(r)[2 * c] = ' ', row_at(r)[2 * c + 1] = attribute;
}

} // namespace

void pc_video_reset(int screen_rows) {
    rows = std::clamp(screen_rows, 25, max_page_bytes / (cols * 2));
    page_stride = (rows * cols * 2 + 4095) & ~4095;
    std::memset(memory, 0, sizeof memory);
    pc_video_set_mode(3);
    snapshot.clear();
}

uint8_t* pc_video_memory(uint16_t segment) {
    (void)segment; // B800h and B000h: the one screen
    pc_machine_need();
    return memory;
}
int pc_video_rows() {
    pc_machine_need();
    return rows;
}
int pc_video_cols() {
    pc_machine_need();
    return cols;
}

void pc_video_set_mode(uint8_t new_mode) {
    mode = new_mode;
    for (uint8_t p = 0; p < page_count; ++p)
        clear_page(p), cursors[p] = {0, 0};
    active_page = 0;
    const bool mono = (new_mode & 0x7F) == 7;
    shape_start = mono ? 11 : 6, shape_end = mono ? 12 : 7;
    ++generation;
}

void pc_video_set_cursor_shape(uint8_t start, uint8_t end) {
    pc_machine_need();
    shape_start = start, shape_end = end;
    ++generation;
}

void pc_video_set_cursor(uint8_t page, uint8_t row, uint8_t col) {
    pc_machine_need();
    cursors[page % page_count] = {row, col};
    ++generation;
}

pc_cursor pc_video_get_cursor(uint8_t page) {
    pc_machine_need();
    const auto& c = cursors[page % page_count];
    return {shape_start, shape_end, c.row, c.col};
}

void pc_video_select_page(uint8_t page) {
    pc_machine_need();
    active_page = page % page_count;
    ++generation;
}

void pc_video_scroll_up(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right) {
    pc_machine_need();
    scroll(n, attribute, top, left, bottom, right);
}

void pc_video_scroll_down(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right) {
    pc_machine_need();
    scroll(-static_cast<int>(n), attribute, top, left, bottom, right);
}

uint16_t pc_video_read_cell(uint8_t page) {
    pc_machine_need();
    const auto& c = cursors[page % page_count];
    if (c.row >= rows || c.col >= cols) return 0;
    const uint8_t* cell = page_base(page) + (c.row * cols + c.col) * 2;
    return static_cast<uint16_t>(cell[1] << 8 | cell[0]);
}

void pc_video_write_cells(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count) {
    pc_machine_need();
    const auto& c = cursors[page % page_count];
    if (c.row >= rows || c.col >= cols) return;
    const int first = c.row * cols + c.col;
    const int last = std::min(first + count, rows * cols); // continues on the next rows
    uint8_t* p = page_base(page);
    for (int i = first; i < last; ++i)
        p[2 * i] = character, p[2 * i + 1] = attribute;
}

pc_video_mode pc_video_get_mode() {
    pc_machine_need();
    return {mode, static_cast<uint8_t>(cols), active_page};
}

pc_font_info pc_video_font_info() {
    pc_machine_need();
    return {static_cast<uint8_t>(rows - 1), 16};
}

uint8_t pc_video_display_combination(uint8_t* active) {
    pc_machine_need();
    if (active) *active = 0x08; // colour analogue display
    return 0x1A;
}

// Diskette, coprocessor, 80x25 colour, four serial ports, three printers.
uint16_t pc_equipment() {
    pc_machine_need();
    return 0xC823;
}

// ---- For the backends ---------------------------------------------------------------------------

uint16_t pc_video_shown_cell(int row, int col) {
    const uint8_t* cell = page_base(active_page) + (row * cols + col) * 2;
    const uint16_t value = static_cast<uint16_t>(cell[1] << 8 | cell[0]);
    if (pc_mouse_visible() && row == pc_mouse_row() && col == pc_mouse_col())
        return pc_mouse_overlay(value);
    return value;
}

pc_cursor pc_video_active_cursor() {
    return pc_video_get_cursor(active_page);
}

bool pc_video_cursor_hidden() {
    return (shape_start & 0x20) != 0;
}

std::span<const uint8_t> pc_video_page_bytes() {
    return {page_base(active_page), static_cast<size_t>(rows * cols * 2)};
}

bool pc_video_changed() {
    auto page = pc_video_page_bytes();
    bool changed = seen_generation != generation || snapshot.size() != page.size() ||
                   std::memcmp(snapshot.data(), page.data(), page.size()) != 0;
    if (changed) snapshot.assign(page.begin(), page.end()), seen_generation = generation;
    return changed;
}
