// Window records, the window stack of each job and the current-window globals.
//
// Every window of the language is a window_record. Each job slot keeps its own stack of windows:
// the job points to its newest window and every window to the one opened before it. The newest
// window of the current job is the current window; every window operation works on it, through
// the globals below, which win_load_current reloads after each change of the stack.
//
// The record is written to the swap file byte for byte while the window is written out; then
// menu_bar, popup and fields hold the record numbers they were written under, and a window of
// 800 cells or more holds the block numbers of its own cell records in chars and attrs.
#pragma once
#include <cstdint>
#include "core/value.h"

struct input_record;  // the active input field
struct menu_record;   // a menu bar, menu box or pull-down
struct field_list;    // buttons, check boxes, radio buttons, input fields of a window
struct block_record;  // the marked block of an edit window

// A saved screen image: the screen under a window, a job's screen, the start-up screen.
struct swap_block {
    int16_t size;            // bytes of the image
    uint8_t* image;          // null when there is none or it is written out
    record_address address;  // where it was written (block 0: not written); file 1
};

// A saved screen rectangle: the screen under a window (quaxdos), a job's screen, the start-up
// screen. A rectangle too big for one buffer continues in the record that next points to.
struct saved_background {
    swap_block block;
    int16_t top, left;            // first row and column of the rectangle
    int16_t row_span, col_span;   // rows - 1 and columns - 1
    saved_background* next;       // tag "Background", or null
};

// How a window (or a job) refers to the next older window: in memory or written out. At most
// one of the two is set; both are empty when there is no older window.
struct window_link {
    struct window_record* window;
    record_address address;  // block 0: not written out
};

// Window flags.
inline constexpr uint32_t WIN_TEXT_CHANGED = 0x1;    // by input or block commands: redraw
inline constexpr uint32_t WIN_LINE_DIRTY = 0x2;      // the cursor line needs repainting
inline constexpr uint32_t WIN_OWNS_TEXT = 0x4;       // the text is deleted when the window closes
inline constexpr uint32_t WIN_SHOWN = 0x8;
inline constexpr uint32_t WIN_INPUT_RELEASED = 0x10; // by Line:Rel
inline constexpr uint32_t WIN_FIELDS_DIRTY = 0x20;
inline constexpr uint32_t WIN_KBD_LOOP_RUN = 0x80;   // Kbd:Get has run the input loop
inline constexpr uint32_t WIN_MENU_LIT = 0x100;      // a menu-bar item is lit
inline constexpr uint32_t WIN_REDRAW_AT_KEY = 0x200; // fields and menus redrawn at the next key
inline constexpr uint32_t WIN_CURSOR_VISIBLE = 0x400;

inline constexpr int WIN_LIMIT = 512;  // windows of one job

struct window_record {
    window_link older;
    int16_t row, col;       // screen position (0-based) of the first cell inside the frame
    int16_t menu_rows;      // rows of a menu bar drawn in cells (always 0 in quaxwin)
    int16_t wid, len;       // columns and rows of the text area
    int16_t indent;         // leading columns of the text that are not shown
    int16_t currow, curcol; // cursor in the text area, 0-based
    int16_t rowoff, coloff; // text line and column shown first
    int16_t input_rowoff, input_coloff;  // view offsets of the last input field when it ended
    quax input_value;       // line value of the last input field when it ended
    int16_t level;          // interpreter level that owns the window
    int16_t number;         // slot in the job's window arrays (windows below it)
    char* title;            // expanded title
    char* message;          // the message line, null when none
    input_record* input;    // the active input field, null when none
    uint8_t* chars;         // len x wid characters, row after row
    uint8_t* attrs;         // len x wid attributes
    uint8_t input_state;    // display state of the input field
    uint8_t magic;          // 1: {expressions} in written texts are expanded
    char flrco;             // justification: 'f' full, 'l' left, 'r' right, 'c' centred, 'o' off
    uint32_t flags;         // WIN_ flags above
    block_record* block;
    menu_record* menu_bar;  // the menu bar, or the menu box shown in the window
    menu_record* popup;     // the open pull-down
    field_list* fields;
    const char* cursor_shape;  // "b" block, "l" line, "o" off
    uint8_t type_index;     // the window_type (colour scheme) of the window
    uint8_t colour_slot;    // attribute slot of written text
    saved_background background;  // the screen under the window (quaxdos)
    char type_name[20];
    // quaxwin only (quaxdos leaves them alone).
    int16_t next_id;        // next native control or menu id; -1: no native menu
    uint32_t hwnd;          // the display window
    int16_t pixel_height, pixel_width;
    uint8_t win_state;      // bit 0 minimised by the program, bit 1 hidden by it
    uint32_t paint_dc;      // while painting, else 0
    int16_t last_colour;
};

// The current window and copies of its geometry (one set for the whole program).
extern window_record* cur_window;
extern int16_t win_row, win_col, win_menu_rows, win_wid, win_len;
extern int16_t active_job;            // the job whose windows were last brought to the front
extern saved_background win_startup_screen; // the screen saved at start-up

// The display state, one for the whole program (the same record in both programs).
struct video_state {
    uint8_t logical_mode;   // 3 colour text, 7 monochrome, 6 after the INI key Graphics
    uint8_t startup_mode;   // BIOS mode found at start-up; 0: display never started (quaxdos)
    uint8_t display_kind;   // 'w' quaxwin, 't' a text screen in quaxdos; 'g' is never set
    uint8_t* video_buffer;  // text-mode video memory; null for output through the video BIOS
    int16_t screen_rows, screen_cols;
    int16_t cursor_row, cursor_col;  // the last successful disp_set_cursor
};
extern video_state video;
