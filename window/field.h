// Field lists and field items: buttons, check boxes, radio buttons, group boxes, lines, input
// fields, prompts, strings, texts, arrays and lists of a window, and the loop that runs them.
#pragma once
#include <cstdint>
#include "core/value.h"
#include "window/menu.h"

struct field_item {
    quax label;           // label text before the "&"
    quax rest;            // after the hot letter; the whole label without "&"
    int16_t hot;          // the hot letter and 0 (a one-letter text); 0 = none
    quax check, action, unaction, before, after, field;
    quax spare;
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
    int16_t default_button;
    int16_t offered_wid, offered_len;
    int16_t inline_count, inline_first; // numbering of the inline items of window text
    uint8_t inline_made;                // 1 once the inline items exist
    menu_slot* items;
};

// The definition items "button", "chbox", "radio", "group", "vline", "input", "prompt", "array",
// "list", "string" and "text".
void fld_window_item(quax* keyword, quax* attributes);
// Item i of the list, made or read back as needed.
field_item* fld_get_item(int16_t i, field_list* list);
// The window's proposed columns and rows widened to hold its field items.
void fld_fit_size(int16_t* cols, int16_t* unused, int16_t* rows);
// Every item drawn again, its check state evaluated afresh.
void fld_refresh_all();
// Every item's check state forgotten, so that its next drawing evaluates the check again.
void fld_reset_checks();
void fld_free_list(field_list* list);
// Before a window's text is painted or measured: the inline items are counted from the start.
void fld_restart_inline(bool created);
// The window's input loop over its field items; the job's return value is its result.
void fld_run();
// A key offered to the window's field items: the key when they did not use it, null when used.
quax* fld_handle_key(quax* key);

// Swapping: the list and its item table written to the swap file as one record and freed (the
// items go to records of their own); read back, the items staying written until fetched. A list
// whose image would not fit the record buffer stays in memory (0 is returned, nothing is freed).
int32_t fld_swap_out(field_list* list);
field_list* fld_swap_in(int32_t record);
