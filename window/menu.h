// Menu records: the menu bar of a window, "mline" menus, pop-up menu boxes, pick lists over an
// array and lists produced by expressions; the parser of window definition blocks.
#pragma once
#include <cstdint>
#include "core/value.h"

struct menu_item;

// One entry of an item table: the item in memory, or the swap-file record that holds its image.
struct menu_slot {
    uint8_t swapped;
    uint8_t spare;
    uint32_t ref;
};

struct menu_record {
    int16_t capacity, count, current;
    int16_t row, col;     // window position of the menu
    int16_t width, rows;
    int16_t top;          // item lines scrolled out above the box
    int16_t left;         // column offset of the drawing
    uint8_t is_bar, is_popup, owned, from_array, from_generator, fixed_width;
    quax source;          // the array of a pick list; the start value of a generator list
    quax spare;
    quax element;         // the element last fetched (pick list) or produced (generator)
    quax action, show, next, prev;
    menu_item* shared_item;
    int16_t position;
    uint16_t native_menu; // quaxwin: the native menu handle, 0 for none
    menu_slot* items;
};

// Parses a window definition from the line on; the line where parsing stopped (the first line
// that is no definition item), or null at the end of the block.
quax* menu_parse_block(quax* line);
// Widens the window's proposed columns and rows so that its current menu fits; bar_rows gets the
// text rows its menu bar takes.
void menu_fit_size(int16_t* cols, int16_t* bar_rows, int16_t* rows);
// Frees the menu when the window owns it.
void menu_release(menu_record* menu);
// The definition items "menu", "mline" and "hline".
void menu_window_item(quax* keyword, quax* attributes);

// Swapping: a menu and its items written to the swap file and read back. A menu whose image would
// not fit the record buffer stays in memory (0 is returned, nothing is freed).
int32_t menu_swap_out(menu_record* menu);
menu_record* menu_swap_in(int32_t record);
