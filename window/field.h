// Field lists and field items: buttons, check boxes, radio buttons, group boxes, lines, input
// fields, prompts, strings, texts, arrays and lists of a window, and the loop that runs them.
//
// Every window with field items holds one field_list; its table refers to field_item records in
// memory or, while they are written out, to their images in the swap file. An item keeps its own
// copies of its label and expressions. window/field.cpp owns the records, adding items from
// definition lines, layout, swapping and the drawing both programs share; window/field_loop.cpp the
// keys, the mouse and the window input loop. Buttons, check boxes and radio buttons are drawn by
// each program in its own way: as native controls in quaxwin (window/win/controls.cpp), in cells in
// quaxdos (dos/button.cpp), so fld_draw_item and fld_set_focus have one form per program.
//
// Every routine that runs language text (a check, a before expression, an Action) finds the
// window, its list and the focused item again afterwards: the text may have closed or replaced the
// window, and in quaxwin it may run nested inside the window procedure.
#pragma once
#include <cstdint>
#include "core/value.h"
#include "window/menu.h"
#include "window/window.h"

struct window_record;

struct field_item {
    quax label;           // label text before the "&"
    quax rest;            // after the hot letter; the whole label without "&"
    int16_t hot;          // the hot letter and 0 (a one-letter text); 0 = none
    quax check, action, unaction, before, after, field;
    quax spare;           // an array item: its choice expression
    menu_record* list_menu;
    uint8_t kind;         // one of "bcrghvipstal"
    uint8_t check_state;  // 0 not drawn, 1 drawn unchecked, 2 drawn checked
    int16_t row, col;     // position in the window (from 1)
    int16_t len, wid;
    int16_t prompt_len;   // length of the label without the "&"
    uint16_t control;     // quaxwin: the native control
    uint8_t control_made, has_focus;
    int16_t control_id;
};

struct field_list {
    int16_t capacity, count;
    int16_t next_row, next_col;
    int16_t rows_needed, cols_needed;
    int16_t current;
    int16_t default_button;             // number (from 1) of the default button; 0 = none
    int16_t offered_wid, offered_len;   // size offered to the next text, list or array item
    int16_t inline_count, inline_first; // numbering of the inline items of window text
    uint8_t inline_made;                // 1 once the inline items exist
    menu_slot* items;                   // tag "Menu Items"; an entry's ref is a farptr or a record
};

// --- Records (window/field.cpp) ------------------------------------------------------------------
// The definition items "button", "chbox", "radio", "group", "vline", "input", "prompt", "array",
// "list", "string" and "text".
void fld_window_item(quax* keyword, quax* attributes);
// A new field list for the current window (the window's own, when it has none yet).
field_list* field_list_create();
// Adds one item to the current window's list: position and size 0 are laid out.
void fld_add_item(int16_t row, int16_t col, int16_t len, int16_t wid, quax* label,
                  const char* keyword, quax* attributes);
// The attribute of that name copied into an item field (a missing one gives null).
void fld_copy_attribute(quax* destination, const char* name, quax* attributes);
// Item i of the list, made or read back as needed; null when memory ran out.
field_item* fld_get_item(int16_t i, field_list* list);
void fld_grow_items(int16_t n, field_list* list);
// The window's proposed columns and rows widened to hold its field items.
void fld_fit_size(int16_t* cols, int16_t* unused, int16_t* rows);
void fld_free_list(field_list* list);
// Before a window's text is painted or measured: the inline items are counted from the start.
void fld_restart_inline(bool created);

// Swapping: the list and its item table written to the swap file as one record and freed (the
// items go to records of their own); read back, the items staying written until fetched. A list
// whose image would not fit the record buffer stays in memory (0 is returned, nothing is freed).
int32_t fld_swap_out(field_list* list);
field_list* fld_swap_in(int32_t record);
void fld_item_swap_out(int16_t i, field_list* list);

// --- Drawing -------------------------------------------------------------------------------------
// One item (a form per program); every item, or only those whose check changed; with refresh every
// check is evaluated again.
void fld_draw_item(int16_t i);
void fld_draw_all(bool refresh);
void fld_refresh_all();
// Every check state forgotten, so the next drawing evaluates each check again (Line:Rel).
void fld_reset_checks();
// The focus shown on the current item, or taken away (a form per program).
void fld_set_focus(bool on);
// A box of single or double lines at row and col (from 1), len rows and wid columns; nothing for
// fewer than 3 rows.
void fld_draw_box(int16_t row, int16_t col, int16_t len, bool double_lines, int16_t wid);

// What both forms of fld_draw_item share: the check run and compared with the state last drawn.
// The item when it must be drawn now (checked says how), else null.
field_item* fld_draw_begin(int16_t i, bool* checked);
// The kinds both programs draw alike (all but buttons, check boxes and radio buttons).
void fld_draw_common(int16_t i, field_item* item);
// What both forms of fld_set_focus share for prompts, input and text fields; false for a kind
// the form draws itself.
bool fld_focus_common(field_item* item, bool on);
// The label of an item drawn at row, col (from 1) with that width, highlighted or normal.
void fld_draw_label(field_item* item, int16_t row, int16_t col, int16_t width, bool highlight);
// The item that has the focus in the current window, or null.
field_item* fld_focused(field_list** list = nullptr);

// A window recognised again after language text ran (win_mark): it may have been written out to
// the swap file and read back meanwhile, as a new record at the same level and number.
using fld_window_mark = win_mark;
inline fld_window_mark fld_mark(const window_record* w) { return win_mark_of(w); }
// The current window when it is the marked one and still has field items, else null.
window_record* fld_marked(const fld_window_mark& mark);

// --- Keys and the input loop (window/field_loop.cpp) ---------------------------------------------
// The window's input loop over its field items: the last key or Action result, or null.
quax* fld_run();
// One step on the focused item.
quax* fld_step();
// A key offered to the window's field items: the key when they did not use it, null when used, or
// an Action's result.
quax* fld_handle_key(quax* key);
// The focus moved to the next item ('+') or the one before ('-') that accepts it.
void fld_move(char direction);
// A held left button followed over the items; on release the item under it acts.
quax* fld_mouse_key();
// quaxwin: a click on a native control turned into its key (window/win/controls.cpp).
bool fld_control_clicked(uint16_t control, field_list* list);
