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
#include "core/line.h"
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

// --- The window stack ----------------------------------------------------------------------------
// The current job's newest window becomes cur_window and its geometry is copied into the globals;
// all become 0 when the job has no slot or no window in memory.
void win_load_current();
// Run first by nearly every window operation: hides the text cursor and, when another job's
// windows are in front, brings this job's forward.
void win_select();
// Before job_select leaves a job: its screen is saved while its windows are in front.
void win_save_job_screen();
// After a job switch or a memory flush: the job's newest window is made resident again.
void win_restore_job();
// A window known again after language text ran. A memory flush writes every window out and reads
// the current one back as a new record, so a pointer kept across it names freed memory; the window
// keeps its level and its number in the job's window arrays.
struct win_mark {
    int16_t level, number;
};
win_mark win_mark_of(const window_record* w);
// The current window when it is the marked one, else null.
window_record* win_marked(const win_mark& mark);
// Once at start-up: the display starts and the start-up screen is kept.
void win_start_display();
bool win_display_started();
// The member as an integer; 0 or a missing member gives def.
int16_t win_get_member_int(quax* structure, const char* name, int16_t def);

// Opens a window; it is the current window afterwards (unless the job already holds WIN_LIMIT
// windows, error 801, or its "before" hook refused it). row and col are 1-based, 0 chooses and a
// negative value counts from the bottom or right edge; len and wid 0 size the window by its text,
// negative from the screen size; level 0 is the current depth, -1 level 0. Every value or text may
// be null.
void win_create(int16_t row, int16_t col, int16_t len, int16_t wid, int16_t level, quax* structure,
                const char* title, const char* type_name, const char* justification, quax* text);
// Closes the current window (Win:Del); false when there is none.
bool win_delete();
// The current window's structure: its entry in the job's "Win Arrs", or null without a window.
quax* win_current_structure();
// Win:Ptr: the memory copy of that structure, or null.
quax* win_ptr();
// Runs the member name of the window's structure as language text: its result, the true value
// when there is no such member.
quax* win_run_hook(const char* name);
// The element read and write of the window's own structure: a position member read live from
// the window; magic, flrco and attr applied to the window when they are written.
void win_get_member(word_entry* entry);
void win_set_member(word_entry* entry, quax* value);
// Paints the window from its text (or its input field's lines).
void win_paint_text();
// Closes the windows of the levels at and above depth (released by the interpreter).
void win_close_level(int16_t depth);
// Writes windows and screen images out to the swap file; in one-step mode only the first thing
// found. True when the last step wrote something.
bool win_swap_out_all(bool one_step);
bool win_has_current();
// A member of the current window's structure written by the window code itself, not applied to
// the window again.
void win_put_own_member(const char* name, quax* value);

// The message window of reading and writing source files: row 0, column 0, 10 lines of 40
// columns at the current depth; a line written into it; its closing.
void win_open_message(const char* text);
void win_write_line(const char* text);
void win_close_message();

// --- Writing into the current window -------------------------------------------------------------
// The colour slot a text names ("0".."5", "n", "l", "h", "b"); kept in the member "attr".
uint8_t win_set_attribute(const char* text);
// The cursor to 1-based row and column (negative from the bottom or right, 0 keeps it).
void win_move_to(int16_t row, int16_t col);
void win_move_by(int16_t rows, int16_t cols);
// A text written at the cursor, {expressions} expanded while the window's magic is on.
void win_say(const char* text);
void win_say_line(const char* text);
// A value written: a text with win_say, a line of a text with the lines after it that are
// indented at least indent (0: the first line's), up to row limit (0: no limit).
void win_print_text(int16_t limit, int16_t indent, quax* value);
// Waits hundredths (0 until a key), with the continue marker for long waits; the key that ended
// the wait, or null.
quax* win_pause(int32_t hundredths, bool events);
// Waits for one key; true when it was Esc.
bool win_wait_escape();
// n blanks inserted at the cursor (n < 0: -n characters deleted).
void win_char_shift(int16_t n);

// --- Window definition items ---------------------------------------------------------------------
// One item of a definition block: menus, field items and window members.
void win_item(quax* keyword, quax* attributes);
// win_inline_item, asked by the expander for every {expression}, is declared in window/magic.h.

// --- Built-ins -----------------------------------------------------------------------------------
quax* win_builtin_add();
quax* win_builtin_del();
quax* win_builtin_ptr();
quax* win_builtin_attr(quax* text);
quax* win_builtin_magic(quax* n);
quax* win_builtin_flrco(quax* text);
quax* win_builtin_msg(quax* text);
quax* win_builtin_pause(quax* hundredths);
quax* win_builtin_dsp();
quax* char_builtin_put(quax* code);
quax* char_builtin_ins(quax* count);
quax* char_builtin_del(quax* count);
quax* char_builtin_get();
quax* move_builtin_to(quax* row, quax* col);
quax* move_builtin_by(quax* rows, quax* cols);
quax* quax_builtin_cls();
// Quax:System, a form in each program: quaxwin starts the command and goes on (window/win/
// system.cpp), quaxdos runs it and waits (dos/entry.cpp).
quax* entry_quax_system(quax* command);
