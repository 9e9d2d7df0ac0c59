// The PC text screen of quaxdos: what the screen driver offers beyond the display layer of
// window/display.h. Windows are framed rectangles on one shared screen; the screen beneath each
// is saved in its background and put back when it closes. Output goes into video memory, or,
// with the INI flag BIOS, cell by cell through the video BIOS.
//
// A saved image holds its rectangle's cells row after row, two bytes a cell: character then
// attribute when taken from video memory, attribute then character when read through the BIOS;
// the same path writes it back.
#pragma once
#include <cstdint>
#include "window/window.h"

// The frame sets in code page 437, 11 characters each (see disp_box_chars).
extern const char frame_double[12], frame_single[12], frame_thick[12], frame_blank[12];

// While set, screens are neither saved nor put back.
extern uint8_t screen_frozen;

// count cells of a row into buffer, two bytes a cell; the place of a cell off the screen is left
// as it was.
void scr_read_cells(int16_t row, int16_t col, int16_t count, uint8_t* buffer);
// Bytes of the image of a rectangle; 0 when there is no text screen.
int32_t scr_rect_bytes(int16_t left, int16_t top, int16_t right, int16_t bottom);
void scr_save_rect(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer);
void scr_restore_rect(int16_t left, int16_t top, int16_t right, int16_t bottom,
                      const uint8_t* buffer);
// Saves a rectangle into record (an image of 32767 bytes or more is split into a chain, every part
// written out to the swap file at once); puts it back and releases the images.
void scr_save_background(int16_t top, int16_t left, int16_t row_span, int16_t col_span,
                         bool swap_out, saved_background* record);
void scr_restore_background(saved_background* record);
// Scrolls a screen rectangle through the BIOS (up for n > 0, down for n < 0, cleared for 0) in
// the current window's normal attribute; only with the INI flag Scroll.
void scr_scroll_rect(int16_t n, int16_t top, int16_t left, int16_t rows, int16_t cols);
