// The screen driver of quaxdos: the display layer on the PC text screen (video memory, or the
// video BIOS with the INI flag BIOS), the frames, titles and shadows of windows, the screen saved
// under each window, the job screens, the busy marker and the hardware cursor.
//
// Every cell the driver touches is clipped to the screen: a frame, a shadow or a saved rectangle
// that reaches past an edge loses the cells beyond it, on both output paths.
#include "dos/screen.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recformat.h"
#include "platform/pc/pc.h"
#include "window/display.h"
#include "window/swap.h"
#include "window/wtext.h"

// The mouse driver around output (dos/keyboard_mouse_stub.cpp until it is built): hide the mouse
// cursor when it lies near a rectangle (true when it was hidden), show it again.
bool mse_hide(int16_t top, int16_t left, int16_t rows, int16_t cols);
// Takes the result of mse_hide, so each hide is undone once and a hide that did nothing is not
// answered by a show.
void mse_show(bool hidden);
void mse_set_text_cursor(uint8_t character);
bool mse_active();

// The glyphs are picked by position in disp_open_window: 0 to 2 are the top left corner, top edge
// and top right corner, 3 and 4 the left and right sides, 5 to 7 the bottom row. A new frame has
// to keep this order.
const char frame_double[12] = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC\xC7\xC4\xB6";
const char frame_single[12] = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9\xC3\xC4\xB4";
const char frame_thick[12] = "\xDB\xDF\xDB\xDD\xDE\xDB\xDC\xDB\xDB\xC4\xDB";
const char frame_blank[12] = "           ";

// While this is set, disp_save_screen saves nothing and scr_restore_background frees its images
// without drawing them.
uint8_t screen_frozen = 0;

namespace {

constexpr uint8_t busy_marker_idle = 254, busy_marker_busy = 1;
constexpr uint16_t mono_segment = 0xB000, colour_segment = 0xB800;

// What the program found at start-up, given back at the end.
struct {
    uint8_t mode, logical_mode, page;
    pc_cursor cursor;
    // Null with the INI flag BIOS; a null buffer is what sends the cell routines down the BIOS
    // path.
    uint8_t* video_buffer;
    int16_t rows, cols;
} start;

bool text_screen() { return video.display_kind == 't'; }

bool on_screen(int row, int col) {
    return row >= 0 && row < video.screen_rows && col >= 0 && col < video.screen_cols;
}

// A cell is two bytes, character then attribute, and rows follow each other without a gap. On 80
// columns, row 2 column 5 lies at byte (2 * 80 + 5) * 2 = 330. There is no range check here, so
// callers clip first.
uint8_t* cell_at(int row, int col) {
    return video.video_buffer + (static_cast<size_t>(row) * video.screen_cols + col) * 2;
}

// Cuts a run of count cells from col to the screen's columns; false when none is left.
bool clip_run(int row, int16_t* col, int16_t* count, int16_t* skipped) {
    *skipped = 0;
    if (row < 0 || row >= video.screen_rows) return false;
    // The cells lost at the left edge are reported in skipped so that a caller with source data
    // can step over them. Column -3 with count 10 becomes column 0, count 7, skipped 3.
    if (*col < 0) *skipped = static_cast<int16_t>(-*col), *count = static_cast<int16_t>(*count + *col), *col = 0;
    *count = static_cast<int16_t>(std::min<int>(*count, video.screen_cols - *col));
    // The count can be zero or negative here when the run lies wholly beside the screen; callers
    // must not use it after false.
    return *count > 0;
}

// Moves the hardware cursor and records the place in video together; the BIOS paths rely on that
// record to put the cursor back. The position is not checked here.
void move_cursor(int16_t row, int16_t col) {
    pc_video_set_cursor(start.page, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
    video.cursor_row = row, video.cursor_col = col;
}

// BIOS output: count copies of a cell from row, col, the cursor kept where it was.
void bios_write(int16_t row, int16_t col, uint8_t ch, uint8_t attr, int16_t count) {
    // The BIOS writes at the cursor, so the cursor has to travel to the cell and back for each
    // write.
    const int16_t saved_row = video.cursor_row, saved_col = video.cursor_col;
    if (disp_set_cursor(row, col)) pc_video_write_cells(start.page, ch, attr, static_cast<uint16_t>(count));
    disp_set_cursor(saved_row, saved_col);
}

uint8_t border_attribute(const window_record* w) {
    return disp_slot_attribute(w->type_index, SLOT_BORDER);
}

// 0 means no shadow: disp_save_background then saves no extra cells and disp_open_window draws
// none. A window type outside the loaded schemes gets 0 as well.
uint8_t shadow_attribute(const window_record* w) {
    if (!ini_schemes || w->type_index >= ini_scheme_count) return 0;
    return ini_schemes[w->type_index].attributes[SLOT_SHADOW];
}

// Empties the list behind record but keeps record itself, which belongs to the caller. Each
// follower is unlinked before it is freed, so the list stays whole at every step.
void free_chain(saved_background* record) {
    while (saved_background* next = record->next) {
        record->next = next->next;
        mem_far_free(next->block.image, "QSP1");
        mem_far_free(next, "BKD");
    }
}

} // namespace

// ---- Start and end --------------------------------------------------------------------------

void disp_init() {
    const pc_video_mode m = pc_video_get_mode();
    start.mode = m.mode, start.page = m.page;
    start.cols = m.columns;
    // Both display bits of the equipment word set means a monochrome adapter, whose text memory
    // lies in another segment than that of a colour adapter.
    const uint16_t segment = (pc_equipment() & 0x30) == 0x30 ? mono_segment : colour_segment;
    video.video_buffer = (ini_flags & INI_BIOS) ? nullptr : pc_video_memory(segment);
    uint8_t active = 0;
    // The call answers 0x1A only where the BIOS knows the function; then the font information
    // gives the row count less one, for example 49 for 50 rows. Otherwise 25 rows are taken.
    video.screen_rows = pc_video_display_combination(&active) == 0x1A
                            ? static_cast<int16_t>(pc_video_font_info().rows_minus_1 + 1)
                            : int16_t{25};
    video.screen_cols = start.cols;
    video.startup_mode = start.mode;
    // Work is done in mode 7 or mode 3 only. Any other start-up mode is switched to one of them
    // below, which also fixes the width at 80 columns.
    video.logical_mode = (start.mode == 7 || start.mode == 99) ? 7 : 3;
    video.display_kind = 't';
    if (start.mode != video.logical_mode) {
        pc_video_set_mode(video.logical_mode);
        video.screen_cols = 80;
    }
    // Read after the possible mode change, because setting a mode moves the cursor and may change
    // its shape.
    start.cursor = pc_video_get_cursor(start.page);
    if (start.mode == 7) start.cursor.start = 11, start.cursor.end = 12;
    start.logical_mode = video.logical_mode;
    start.video_buffer = video.video_buffer;
    start.rows = video.screen_rows;
    // Stored a second time because the mode change above may have replaced the column count.
    start.cols = video.screen_cols;
    video.cursor_row = start.cursor.row, video.cursor_col = start.cursor.col;
    // Bit 5 of the start line turns the hardware cursor off; it stays off until disp_show_cursor
    // gives it a shape.
    pc_video_set_cursor_shape(0x20, 0);
    // Comes last so that the values in start describe the screen before the INI flags alter the
    // logical mode. With both flags set, INI_MONO wins.
    if (ini_flags & INI_MONO) disp_set_mode(7);
    else if (ini_flags & INI_GRAPHICS) disp_set_mode(6);
}

// The screen is reset in the mode worked in so far; the new mode only changes how colour slots
// map, so a monochrome setting on a colour screen keeps colour text mode on the screen.
void disp_set_mode(uint8_t mode) {
    if (mode == video.logical_mode) return;
    pc_video_set_mode(video.logical_mode);
    video.screen_cols = 80;
    video.logical_mode = mode;
}

void disp_restore_mode() {
    if (video.startup_mode == 0) return;
    // The mode goes first, since setting it resets the page and the cursor that the next lines put
    // back. Starting in mode 3 and working in logical mode 7, for example, sets mode 3 again.
    if (video.startup_mode != video.logical_mode) pc_video_set_mode(video.startup_mode);
    pc_video_select_page(start.page);
    pc_video_set_cursor_shape(start.cursor.start, start.cursor.end);
    pc_video_set_cursor(start.page, start.cursor.row, start.cursor.col);
    video.logical_mode = start.logical_mode;
    video.video_buffer = start.video_buffer;
    video.display_kind = 't';
    video.screen_rows = start.rows, video.screen_cols = start.cols;
    video.cursor_row = start.cursor.row, video.cursor_col = start.cursor.col;
}

void disp_clear_screen() {
    if (!text_screen()) return;
    pc_video_scroll_up(0, 0x07, 0, 0, static_cast<uint8_t>(video.screen_rows),
                       static_cast<uint8_t>(video.screen_cols));
}

// ---- Cells ----------------------------------------------------------------------------------

// Character 0 changes only the attribute (that is how shadows are drawn); the BIOS cannot write
// an attribute alone, so there it draws nothing.
void disp_fill_cells(int16_t row, int16_t col, uint8_t ch, int16_t count, uint8_t attr,
                     window_record*) {
    int16_t skipped;
    // Clipping changes col and count in place. The skipped count is not needed, as all the cells
    // of a fill are alike.
    if (!text_screen() || !clip_run(row, &col, &count, &skipped)) return;
    if (video.video_buffer) {
        uint8_t* p = cell_at(row, col);
        for (int i = 0; i < count; i++, p += 2) {
            if (ch) p[0] = ch;
            p[1] = attr;
        }
    } else if (ch) {
        bios_write(row, col, ch, attr, count);
    }
}

void disp_draw_cells(int16_t row, int16_t col, int16_t count, const uint8_t* attrs,
                     const uint8_t* chars, window_record*) {
    int16_t skipped;
    if (!text_screen() || !attrs || !chars || !clip_run(row, &col, &count, &skipped)) return;
    // Without this step a run that starts left of the screen would be drawn shifted: its first
    // visible cell has to show entry number skipped, not entry 0.
    attrs += skipped, chars += skipped;
    if (video.video_buffer) {
        uint8_t* p = cell_at(row, col);
        for (int i = 0; i < count; i++, p += 2) p[0] = chars[i], p[1] = attrs[i];
        return;
    }
    // Runs of equal cells, one BIOS write each.
    for (int i = 0; i < count;) {
        // A run goes on only while both character and attribute match the first cell. Four cells
        // "AAAB" in one colour take two writes, of 3 cells and of 1.
        int j = i + 1;
        while (j < count && chars[j] == chars[i] && attrs[j] == attrs[i]) j++;
        bios_write(row, static_cast<int16_t>(col + i), chars[i], attrs[i], static_cast<int16_t>(j - i));
        i = j;
    }
}

void scr_read_cells(int16_t row, int16_t col, int16_t count, uint8_t* buffer) {
    int16_t skipped;
    if (!text_screen() || !clip_run(row, &col, &count, &skipped)) return;
    // Entries for clipped cells keep whatever the buffer held. scr_restore_rect clips in the same
    // way, so they are not drawn.
    buffer += 2 * skipped;
    if (video.video_buffer) {
        std::memcpy(buffer, cell_at(row, col), 2 * static_cast<size_t>(count));
        return;
    }
    const int16_t saved_row = video.cursor_row, saved_col = video.cursor_col;
    for (int i = 0; i < count; i++) {
        move_cursor(row, static_cast<int16_t>(col + i));
        const uint16_t cell = pc_video_read_cell(start.page);
        // The BIOS returns the attribute in the high byte, and it is stored first here, while the
        // copy from video memory has the character first. scr_restore_rect swaps them on its BIOS
        // path, so an image must be put back by the path that took it.
        buffer[2 * i] = static_cast<uint8_t>(cell >> 8);
        buffer[2 * i + 1] = static_cast<uint8_t>(cell);
    }
    disp_set_cursor(saved_row, saved_col);
}

// Both corners belong to the rectangle, and it is measured before clipping: 0, 0 to 79, 24 gives
// 80 * 25 * 2 = 4000 bytes. Outside text mode the size is 0, which makes scr_save_background save
// nothing.
int32_t scr_rect_bytes(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!text_screen()) return 0;
    return (right - left + 1) * (bottom - top + 1) * 2;
}

void scr_save_rect(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer) {
    if (!text_screen()) return;
    // Each row takes its full unclipped width in the buffer, so the place of a row does not depend
    // on how much of it is on the screen.
    const int16_t cols = static_cast<int16_t>(right - left + 1);
    for (int16_t r = top; r <= bottom; r++)
        scr_read_cells(r, left, cols, buffer + static_cast<size_t>(r - top) * cols * 2);
}

void scr_restore_rect(int16_t left, int16_t top, int16_t right, int16_t bottom,
                      const uint8_t* buffer) {
    if (!text_screen()) return;
    const int16_t cols = static_cast<int16_t>(right - left + 1);
    for (int16_t r = top; r <= bottom; r++) {
        const uint8_t* image = buffer + static_cast<size_t>(r - top) * cols * 2;
        int16_t col = left, count = cols, skipped;
        // A row off the screen is passed over and not the end of the work: with top at -1 the next
        // rows are still visible.
        if (!clip_run(r, &col, &count, &skipped)) continue;
        image += 2 * skipped;
        if (video.video_buffer) {
            std::memcpy(cell_at(r, col), image, 2 * static_cast<size_t>(count));
        } else {
            for (int i = 0; i < count; i++)
                bios_write(r, static_cast<int16_t>(col + i), image[2 * i + 1], image[2 * i], 1);
        }
    }
}

// ---- Saved backgrounds ----------------------------------------------------------------------

void scr_save_background(int16_t top, int16_t left, int16_t row_span, int16_t col_span,
                         bool swap_out, saved_background* record) {
    // The spans are distances to the last row and column, not counts, so the area holds row_span +
    // 1 rows and col_span + 1 columns.
    const int16_t right = static_cast<int16_t>(left + col_span);
    int32_t size = scr_rect_bytes(left, top, right, static_cast<int16_t>(top + row_span));
    swap_block& b = record->block;
    // The record may still hold an earlier save. Its swapped copy is deleted here, its buffer is
    // kept only if the size is the same, and its further parts are freed.
    if (b.address.block != 0) {
        rec_delete(&b.address);
        b.address = {};
    }
    if (b.image && b.size != size) {
        mem_far_free(b.image, "QSP1");
        b.image = nullptr;
    }
    free_chain(record);
    if (size >= 32767) {
        // Too big for one buffer: halves until the first part fits; the row where the parts meet
        // is saved in both.
        swap_out = true;
        // For 100 rows of 200 columns (row_span 99, 40000 bytes) half becomes 49: this record
        // keeps 50 rows in 20000 bytes, and the next one starts at top + 49 with span 50.
        int16_t half = row_span;
        do {
            half = static_cast<int16_t>(half / 2);
            if (half < 2) {
                err_raise(10222, "Cannot allocate background buffer");
                return;
            }
        } while (scr_rect_bytes(left, top, right, static_cast<int16_t>(top + half)) >= 32767);
        auto* next = static_cast<saved_background*>(
            mem_far_alloc(sizeof(saved_background), "Background", nullptr));
        record->next = next;
        // The lower part is saved by the same method, so it may be split again. It is always
        // swapped out, as is this part once a split was needed.
        scr_save_background(static_cast<int16_t>(top + half), left,
                            static_cast<int16_t>(row_span - half), col_span, true, next);
        row_span = half;
        size = scr_rect_bytes(left, top, right, static_cast<int16_t>(top + row_span));
    }
    record->top = top, record->left = left;
    record->row_span = row_span, record->col_span = col_span;
    b.size = static_cast<int16_t>(size);
    if (size <= 0) return;
    if (!b.image) b.image = static_cast<uint8_t*>(mem_far_alloc(static_cast<uint32_t>(size), "Window Background", nullptr));
    // The mouse cursor must be off the area while it is read, or it would be saved as part of the
    // picture and drawn back later.
    const bool hidden = mse_hide(top, left, static_cast<int16_t>(row_span + 1), static_cast<int16_t>(col_span + 1));
    scr_save_rect(left, top, right, static_cast<int16_t>(top + row_span), b.image);
    mse_show(hidden);
    if (swap_out) win_swap_block_out(&b);
}

void scr_restore_background(saved_background* record) {
    swap_block& b = record->block;
    // A block number other than 0 means the image was swapped out. It is read into a new buffer,
    // and the stored record is deleted and its address cleared so that it is not read again.
    if (b.address.block != 0) {
        b.image = static_cast<uint8_t*>(mem_far_alloc(static_cast<uint32_t>(b.size) + 1025, "Re-bkdget", nullptr));
        rec_read(static_cast<uint16_t>(b.size), false, &b.address, b.image);
        rec_delete(&b.address);
        b.address = {};
    }
    if (b.image) {
        const bool hidden = mse_hide(record->top, record->left, static_cast<int16_t>(record->row_span + 1),
                                     static_cast<int16_t>(record->col_span + 1));
        if (!screen_frozen)
            scr_restore_rect(record->left, record->top,
                             static_cast<int16_t>(record->left + record->col_span),
                             static_cast<int16_t>(record->top + record->row_span), b.image);
        mse_show(hidden);
        // The image is used up by the restore, drawn or not, so a second restore of the same
        // record draws nothing until a new save.
        mem_far_free(b.image, "QSP2");
        b.image = nullptr;
    }
    // The recursive call has released the follower's image and its own followers by the time the
    // follower itself is freed.
    if (saved_background* next = record->next) {
        scr_restore_background(next);
        mem_far_free(next, "BKD");
        record->next = nullptr;
    }
}

void scr_scroll_rect(int16_t n, int16_t top, int16_t left, int16_t rows, int16_t cols) {
    // The part above the screen is taken off the height: top -2 with 10 rows becomes top 0 with 8.
    // The left side goes the same way, and a rectangle with nothing left is refused below.
    if (top < 0) rows = static_cast<int16_t>(rows + top), top = 0;
    if (left < 0) cols = static_cast<int16_t>(cols + left), left = 0;
    if (rows < 1 || cols < 1 || !on_screen(top, left)) return;
    const bool hidden = mse_hide(top, left, rows, cols);
    // Without INI_SCROLL the cells stay as they are, and the caller depends on a repaint to change
    // them.
    if (text_screen() && (ini_flags & INI_SCROLL)) {
        const uint8_t attr = cur_window ? disp_slot_attribute(cur_window->type_index, SLOT_NORMAL)
                                        : uint8_t{0x07};
        // The BIOS takes the last row and column themselves, not counts, hence the - 1, and both
        // are held to the screen.
        const int bottom = std::min(top + rows - 1, video.screen_rows - 1);
        const int right = std::min(left + cols - 1, video.screen_cols - 1);
        const int m = n < 0 ? -n : n;
        // A move by the full height or more leaves no old line to keep. With 10 rows, n = 12
        // passes 0 and clears, while n = -3 scrolls down by 3. n = 0 clears too.
        const uint8_t lines = m >= rows ? 0 : static_cast<uint8_t>(m);  // 0 clears
        if (n >= 0)
            pc_video_scroll_up(lines, attr, static_cast<uint8_t>(top), static_cast<uint8_t>(left),
                               static_cast<uint8_t>(bottom), static_cast<uint8_t>(right));
        else
            pc_video_scroll_down(lines, attr, static_cast<uint8_t>(top), static_cast<uint8_t>(left),
                                 static_cast<uint8_t>(bottom), static_cast<uint8_t>(right));
    }
    mse_show(hidden);
}

// The place is relative to the text area of the current window, below its menu row, and a window
// must be current. The last two arguments are columns then rows, the reverse of scr_scroll_rect.
void disp_scroll_screen(int16_t* n, int16_t row, int16_t col, int16_t cols, int16_t rows) {
    const window_record* w = cur_window;
    scr_scroll_rect(*n, static_cast<int16_t>(w->row + w->menu_rows + row),
                    static_cast<int16_t>(w->col + col), rows, cols);
}

// ---- Windows on the screen ------------------------------------------------------------------

const char* disp_box_chars() {
    const window_record* w = cur_window;
    if (!w || !ini_schemes || w->type_index >= ini_scheme_count) return frame_single;
    // Setting bit 0x20 makes the letter lower case, so "D" and "d" both pick the double frame. An
    // unknown letter gets the single frame.
    switch (ini_schemes[w->type_index].line_style[0] | 0x20) {
    case 'b': return frame_blank;
    case 'd': return frame_double;
    case 't': return frame_thick;
    default: return frame_single;
    }
}

// The framed area with its shadow: the rectangle saved under the window.
void disp_save_background() {
    window_record* w = cur_window;
    if (!w) return;
    const int16_t top = static_cast<int16_t>(w->row - 1), left = static_cast<int16_t>(w->col - 1);
    // The 2 stands for the frame's top and bottom rows. A window of 10 lines with one menu row and
    // width 40 gives 13 rows and 42 columns.
    const int16_t rows = static_cast<int16_t>(w->len + w->menu_rows + 2);
    const int16_t cols = static_cast<int16_t>(w->wid + 2);
    const int16_t extra = shadow_attribute(w) ? 2 : 0;
    const int16_t row_span = static_cast<int16_t>(rows + extra), col_span = static_cast<int16_t>(cols + extra);
    // Has to come before anything is cleared or drawn, since the cells are read from the screen
    // itself.
    scr_save_background(top, left, row_span, col_span, false, &w->background);
    if (const int16_t e = ini_explode) {
        // A centred rectangle that grows by two rows and two columns each step.
        const int16_t h = static_cast<int16_t>(rows / 2), half_w = static_cast<int16_t>(cols / 2);
        for (int16_t k = 0; k < h; k++) {
            const int16_t i = static_cast<int16_t>(h - k);
            // In a window narrower than it is high the first steps would be inset by more than
            // half the width, so they are skipped.
            if (i > half_w) continue;
            // With 12 rows and 40 columns, h is 6 and half_w 20; step k = 1 clears 2 rows and 30
            // columns, inset by 5 on each side.
            scr_scroll_rect(0, static_cast<int16_t>(top + i), static_cast<int16_t>(left + i),
                            static_cast<int16_t>(2 * k), static_cast<int16_t>(2 * (half_w - h) + 2 * k));
            disp_delay(e);
        }
    }
    scr_scroll_rect(0, top, left, rows, cols);
    if (w->menu_rows > 0)
        disp_fill_cells(w->row, w->col, ' ', w->wid, disp_slot_attribute(w->type_index, SLOT_NORMAL), w);
    // Fills the cleared area from the window's own buffers; the frame is drawn by
    // disp_open_window.
    win_repaint(w);
}

// The title is cut to what fits between the corners with a blank on each side, at a word.
static void disp_draw_title(window_record* w) {
    // Two cells are kept free at each end of the inner width, so a window 20 wide shows at most 16
    // characters.
    const int limit = w->wid - 4;
    if (!w->title || limit < 1) return;
    int n = static_cast<int>(std::strlen(w->title));
    if (n > limit) {
        n = limit;
        while (n > 0 && w->title[n] != ' ') n--;
    }
    while (n > 0 && w->title[n - 1] == ' ') n--;
    // Cuts the window's own title, so the lost words do not come back if the window is made wider
    // later. A long title with no blank to cut at ends up empty and is not drawn.
    w->title[n] = 0;
    if (n == 0) return;
    const uint8_t attr = disp_slot_attribute(w->type_index, SLOT_TITLE);
    const int16_t top = static_cast<int16_t>(w->row - 1);
    // Centres the title in the inner width: 7 characters in a width of 20 start 6 columns from
    // w->col.
    const int16_t c = static_cast<int16_t>(w->col + (w->wid - n) / 2);
    disp_fill_cells(top, static_cast<int16_t>(c - 1), ' ', 1, attr, w);
    disp_draw_cells(top, c, static_cast<int16_t>(n), std::vector<uint8_t>(n, attr).data(),
                    reinterpret_cast<const uint8_t*>(w->title), w);
    disp_fill_cells(top, static_cast<int16_t>(c + n), ' ', 1, attr, w);
}

void disp_open_window() {
    window_record* w = cur_window;
    if (!w) return;
    const int16_t top = static_cast<int16_t>(w->row - 1), left = static_cast<int16_t>(w->col - 1);
    const int16_t bottom = static_cast<int16_t>(w->row + w->menu_rows + w->len);
    const int16_t right = static_cast<int16_t>(w->col + w->wid);
    // Two rows and columns more than the frame itself, so that the shadow is drawn with the mouse
    // out of the way too.
    const bool hidden = mse_hide(top, left, static_cast<int16_t>(bottom - top + 3),
                                 static_cast<int16_t>(right - left + 3));
    const auto* box = reinterpret_cast<const uint8_t*>(disp_box_chars());
    const uint8_t attr = border_attribute(w);
    disp_fill_cells(top, left, box[0], 1, attr, w);
    disp_fill_cells(top, w->col, box[1], w->wid, attr, w);
    disp_fill_cells(top, right, box[2], 1, attr, w);
    // Overwrites the first cell of the top edge, so it must follow the edge. disp_busy changes
    // this same cell.
    disp_fill_cells(top, w->col, busy_marker_idle, 1, attr, w);
    for (int16_t r = w->row; r < bottom; r++) {
        disp_fill_cells(r, left, box[3], 1, attr, w);
        disp_fill_cells(r, right, box[4], 1, attr, w);
    }
    disp_fill_cells(bottom, left, box[5], 1, attr, w);
    disp_fill_cells(bottom, w->col, box[6], w->wid, attr, w);
    disp_fill_cells(bottom, right, box[7], 1, attr, w);
    if (const uint8_t shadow = shadow_attribute(w)) {
        // The right shadow starts one row below the frame's top and is two columns wide. Character
        // 0 leaves the text beneath readable in the shadow's colour.
        for (int16_t r = w->row; r <= bottom; r++)
            disp_fill_cells(r, static_cast<int16_t>(right + 1), 0, 2, shadow, w);
        // Starts two columns in from the frame's left side and ends at right + 2, the outer column
        // of the right shadow, so the two meet in the corner.
        disp_fill_cells(static_cast<int16_t>(bottom + 1), static_cast<int16_t>(w->col + 1), 0,
                        static_cast<int16_t>(w->wid + 2), shadow, w);
    }
    disp_draw_title(w);
    mse_show(hidden);
}

// Without an active mouse the busy marker is in the frame, which the new window covers.
void disp_new_window() {
    if (!mse_active()) disp_busy(false);
}

void disp_close_window(window_record*) {}

void disp_restore_background() {
    if (cur_window) scr_restore_background(&cur_window->background);
}

void disp_save_screen(saved_background* image) {
    if (screen_frozen || !image) return;
    // Less one because the spans count to the last row and column, not the number of them.
    scr_save_background(0, 0, static_cast<int16_t>(video.screen_rows - 1),
                        static_cast<int16_t>(video.screen_cols - 1), false, image);
}

void disp_activate_window(saved_background* image) {
    // Uses up the saved image. Without one the screen is left alone and only the active job
    // changes.
    if (image) scr_restore_background(image);
    active_job = job_current;
}

// A window's cells from its buffers, the mouse kept off them meanwhile.
void win_repaint_region(int16_t row, int16_t col, int16_t rows, int16_t cols, window_record* w) {
    if (!w || !w->chars || !w->attrs) return;
    // The region is cut to the window before the buffers are indexed: row 3 with 20 rows in a
    // window of 10 lines leaves 7.
    row = std::clamp<int16_t>(row, 0, w->len);
    col = std::clamp<int16_t>(col, 0, w->wid);
    rows = std::min<int16_t>(rows, static_cast<int16_t>(w->len - row));
    cols = std::min<int16_t>(cols, static_cast<int16_t>(w->wid - col));
    if (rows <= 0 || cols <= 0) return;
    const bool hidden = mse_hide(w->row, w->col, static_cast<int16_t>(w->len + w->menu_rows), w->wid);
    for (int16_t r = row; r < row + rows; r++) {
        // The buffers hold the text area only, w->wid cells to a row. The menu row is therefore
        // added to the screen row below but not to this index.
        const size_t at = static_cast<size_t>(r) * w->wid + col;
        disp_draw_cells(static_cast<int16_t>(w->row + r + w->menu_rows), static_cast<int16_t>(w->col + col),
                        cols, w->attrs + at, w->chars + at, w);
    }
    mse_show(hidden);
}

// ---- The cursor and the busy marker ---------------------------------------------------------

bool disp_set_cursor(int16_t row, int16_t col) {
    // disp_cursor_cell gets the position by address and can refuse it; the cursor then stays where
    // it was, and bios_write draws nothing.
    if (!disp_cursor_cell(&row, &col)) return false;
    move_cursor(row, col);
    return true;
}

bool disp_show_cursor(bool on) {
    window_record* w = cur_window;
    if (!w) return false;
    // The earlier state is returned so that a caller can put it back with a second call.
    const bool previous = (w->flags & WIN_CURSOR_VISIBLE) != 0;
    if (!text_screen() || on == previous) return previous;
    if (on) {
        const char shape = disp_shape_of(w->cursor_shape)[0];
        const bool colour = start.mode == 3;
        if (shape == 'b') pc_video_set_cursor_shape(0, colour ? 7 : 12);
        else if (shape == 'l') pc_video_set_cursor_shape(colour ? 6 : 11, colour ? 7 : 12);
        else pc_video_set_cursor_shape(0x20, 0);
        // Set for an unknown shape as well, although the hardware cursor is then off: the flag
        // records what was asked for, not what is seen.
        w->flags |= WIN_CURSOR_VISIBLE;
    } else {
        pc_video_set_cursor_shape(0x20, 0);
        w->flags &= ~WIN_CURSOR_VISIBLE;
    }
    return previous;
}

void disp_cursor_shape_changed() {}

void disp_busy(bool on) {
    // busy_shown remembers the last state, so repeated calls do not draw again.
    if (busy_shown == on) return;
    if (mse_active()) {
        // With a mouse the marker is the mouse cursor's own character; 27 is the one mse_reset
        // also sets for the idle state.
        mse_set_text_cursor(on ? busy_marker_busy : 27);
    } else if (window_record* w = cur_window) {
        disp_fill_cells(static_cast<int16_t>(w->row - 1), w->col, on ? busy_marker_busy : busy_marker_idle, 1,
                        border_attribute(w), w);
    }
    busy_shown = on;
}

bool disp_delay_pass() { return false; }

// The row of the frame's bottom edge, the same as bottom in disp_open_window.
int16_t disp_memory_line_row(const window_record* w) {
    return static_cast<int16_t>(w->row + w->menu_rows + w->len);
}

// ---- The shell's screens --------------------------------------------------------------------

void disp_save_job_screen() {
    if (job_slot_current) disp_save_screen(&job_slot_current->screen);
}

void disp_activate_job_screen() {
    // Called even without a job slot, because the null image still makes the current job the
    // active one.
    disp_activate_window(job_slot_current ? &job_slot_current->screen : nullptr);
}

void disp_cursor_to_window() {
    int16_t col, row;
    // A result of 0 means a position was found; the column comes first there but second in
    // disp_set_cursor.
    if (!win_cursor_screen_pos(&col, &row)) disp_set_cursor(row, col);
}

// Only the pointer is dropped; the window record is neither closed nor freed here.
void win_clear_current() { cur_window = nullptr; }
