// Menus: the menu bar of a window, "mline" menus, pop-up menu boxes, pick lists over an array and
// lists produced by expressions; the parser of window definition blocks, and the menu runtime that
// draws menus in cells, moves the selection, reacts to key names and runs the chosen Action.
//
// Every menu is a menu_record with a table of menu_item records (a pick or generator list has one
// shared item, refilled for whichever element is asked for). A window holds two menu pointers, its
// bar (also an "mline" menu or the menu of a menu box) and its open pop-up menu; the current menu
// is the pop-up when one is open, else the bar. In quaxwin a bar and its sub-menus are native menus
// as well; everything else is drawn in cells by both programs. The functions that differ between
// the programs (menu_create, menu_add_item, menu_run, menu_fit_size, menu_route_key) have one form
// in window/win/menu.cpp and one in dos/menu.cpp; window/menu.cpp holds the records and the parser,
// window/menu_run.cpp the runtime.
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

struct menu_item;

// One entry of an item table: the item in memory, or the swap-file record that holds its image.
// A null ref means the slot has no item yet.
struct menu_slot {
    uint8_t swapped;
    uint8_t spare;
    uint32_t ref;  // farptr of the item, or while swapped the record number of its image
};

struct menu_record {
    int16_t capacity, count, current;
    int16_t row, col;     // window position of the menu
    int16_t width, rows;  // rows 0: the window's length, taken when the box first runs
    int16_t top;          // item lines scrolled out above the box
    int16_t left;         // column offset of the drawing; stays 0
    uint8_t is_bar, is_popup, owned, from_array, from_generator, fixed_width;
    quax source;          // the array of a pick list; the start value of a generator list
    quax spare;
    quax element;         // the element last fetched (pick list) or produced (generator)
    quax action;          // the menu's own action: Enter runs it instead of the item's
    quax show, next, prev;
    menu_item* shared_item;  // pick and generator lists: the one item (tag "Arr item")
    int16_t position;     // the element number the shared item holds now; 0 = none
    uint16_t native_menu; // quaxwin: the native menu handle, 0 for none
    menu_slot* items;     // tag "Menu Items", capacity entries
};

struct menu_item {
    quax action;          // run when the item is chosen
    quax check;           // kept with the item, not evaluated by the menu code
    quax label;           // text before the hot letter; on a native menu the whole label with "&"
    quax rest;            // text after the hot letter; the whole label when it has no "&"
    int16_t hot;          // the hot letter and 0, so it reads as a one-letter text; 0 = none
    int16_t native_id;    // command id in the window's native menu
    int16_t row, col;     // line (from 1) and column of the item in a box
    int16_t display_width;
    int16_t text_width;   // length of the label without the "&"
    menu_record* submenu;
};

// The sub-menu the definition parser has just finished, waiting for the item that opens it.
extern menu_record* pending_submenu;

// --- Records (window/menu.cpp) ---------------------------------------------------------------------
// The current window's pop-up menu, else its bar, else null.
menu_record* menu_current();
// A new menu for a definition line ("menu", "mline" or "hline"); parent: the menu that will hold
// it as a sub-menu, or null. One form per program.
menu_record* menu_create(const char* name, menu_record* parent);
// Adds an item to a plain menu, or refills the shared item of a list for element n. A null label
// makes a separator. One form per program.
void menu_add_item(int16_t n, menu_record* menu, const char* label, quax* action, quax* check);
// Item i (from 0); the menu pointer is the current menu again afterwards when language text ran.
menu_item* menu_get_item(int16_t i, menu_record** menu);
void menu_grow_items(int16_t n, menu_record* menu);
// The definition items "menu", "mline" and "hline".
void menu_window_item(quax* keyword, quax* attributes);
menu_record* menu_dup(menu_record* menu);
void menu_free(menu_record* menu);
// Frees the menu when the window owns it.
void menu_release(menu_record* menu);
// Widens the window's proposed columns and rows so that its current menu fits; bar_rows gets the
// text rows its menu bar takes. Each pointer may be null. One form per program.
void menu_fit_size(int16_t* cols, int16_t* bar_rows, int16_t* rows);
bool menu_is_bar();
uint16_t menu_native_handle();
// The Action of the item with that native id run (sub-menus searched); false when none has it.
bool menu_command(int16_t id, menu_record* menu);
// True when c is a hot letter of the current window's bar (letters without regard to case).
bool menu_is_bar_hot_letter(uint8_t c);
// A text kept by a menu or an item: its own copy (freed with menu_clear_value), null for empty.
void menu_set_text(quax* field, const char* text);
void menu_clear_value(quax* field);
// A value copied into a field as its own copy (a text copied, a number or reference as it is).
void menu_copy_value(quax* field, quax* v);
// Swap images (the field list writes its items in the same form): a value appended as a kind byte,
// a length byte and its bytes (false when it does not fit), and read back (null when the image is
// cut short); an image written as a new swap-file record (0 when it does not fit one), and read back
// and deleted (empty when it cannot be had).
bool menu_image_put(std::string& image, quax* v);
const uint8_t* menu_image_get(const uint8_t* p, const uint8_t* end, quax* v);
int32_t menu_image_write(const std::string& image);
std::string menu_image_read(int32_t record);
// A separator: an item without any label and without a hot letter.
bool menu_is_separator(const menu_item* item);

// Swapping: a menu and its items written to the swap file and read back. A menu whose image would
// not fit the record buffer stays in memory (0 is returned, nothing is freed).
int32_t menu_swap_out(menu_record* menu);
menu_record* menu_swap_in(int32_t record);
int32_t menu_item_swap_out(menu_item* item);
menu_item* menu_item_swap_in(int32_t record);
void menu_entry_swap_out(int16_t i, menu_record* menu);

// What both forms of menu_add_item share: the item taken or refilled, its label split at the hot
// letter, its layout, and the sub-menu made just before attached. native: the window's menus are
// native (quaxwin, a plain menu, the window's id counter not -1): the item gets a command id, the
// "&" stays in the label and the shortcut column is marked with a TAB. native_text receives the
// label as the native menu shows it. The item, or null.
menu_item* menu_put_item(int16_t n, menu_record* menu, const char* label, quax* action,
                         quax* check, bool native, std::string* native_text);
// The shortcut column of a native label marked: the blank before its last word becomes a TAB
// when two blanks stand there ("&Open           F4"); a one-character last word is left alone.
void menu_mark_shortcut(std::string& text);

// --- The definition parser (window/menu.cpp) ------------------------------------------------------
// Parses a window definition from the line on; the line where parsing stopped (the first line
// that is no definition item), or null at the end of the block.
quax* menu_parse_block(quax* line);
// Appends the named words of a definition line to the attribute structure.
void menu_collect_attributes(quax* line, quax* structure);

// --- The runtime (window/menu_run.cpp) ------------------------------------------------------------
quax* menu_run_action(quax* value);
quax* menu_handle_key(quax* key);
quax* menu_route_key(quax* key);
// What both forms of menu_route_key end with: a key still not used goes to the field items.
quax* menu_route_to_fields(quax* key);
// The loop of a menu box; a bar is drawn (quaxdos) or left to the native menu (quaxwin). One form
// per program; both run boxes through menu_run_box.
quax* menu_run(int16_t start, bool select);
quax* menu_run_box(int16_t start, bool select);
quax* menu_run_current();
quax* menu_box(int16_t row, int16_t col, menu_record* menu);
enum class menu_letter { hot, first };
bool menu_select_letter(uint8_t c, menu_letter mode);
bool menu_move(char direction, menu_record** menu);
void menu_goto(int16_t n, menu_record** menu);
void menu_draw();
void menu_draw_current(bool highlight, menu_record** menu);
void menu_draw_item(menu_item* item, menu_record* menu);
void menu_draw_line(int16_t row, int16_t col, int16_t indent, bool highlight, int16_t width,
                    quax* rest, int16_t hot, quax* label);
void menu_scroll_to_current(menu_record** menu);
quax* menu_mouse_key(quax* key);
quax* menu_pick_array(int16_t row, int16_t col, int16_t len, quax* array, quax* show,
                      const char* title, int16_t start);
