// Printing: texts, characters and files sent to a destination named by a word: the screen (the
// current window), a printer device or port, or a file. The destination word is the last word of
// the destination value, so a line of the printer list ("Printer     LPT1") names its device.
//
// What both programs share is here (window/print.cpp): the destination word, Str:Print and
// Char:Print, the order of work of File:Print with its screen pages and file copies, the "Print
// File" dialog and Quax:Printer. Printing one text to a device has a form in each program:
// quaxdos writes to the DOS devices and the BIOS ports (dos/print.cpp), quaxwin draws on the
// printer's pages (window/win/print.cpp).
#pragma once
#include <cstdint>
#include <string>
#include "core/value.h"

// The device list a destination word is looked up in ("/" + word, case ignored).
inline constexpr const char PRN_DEVICES[] = "/screen/com1:/com2:/com3:/com4:/lpt1:/lpt2:/lpt3:/lpt4:/aux:/prn:";

// The text after the last blank of the destination; empty for a null or empty value. *given is
// set when the value had any text.
std::string prn_destination_word(quax* destination, bool* given = nullptr);
// The word names a device of the list (a beginning such as "lpt" counts); false for "".
bool prn_is_device(const std::string& word);

// Prints one text to the destination word (null: no destination). One form per program.
void prn_print_string(const char* word, const char* text);

// A printout of File:Print to a device other than the screen, one form per program: opened
// before the first line (false: nothing is printed and File:Print gives null), each line handed
// over, closed after the last (ended_by_page: the last line held a form feed).
bool prn_device_begin(const char* word);
void prn_device_line(const char* word, const char* line);
void prn_device_end(bool ended_by_page);

// The "Print File" dialog: the file name typed, or null when it was cancelled.
quax* prn_ask_file();

// Built-ins.
quax* str_builtin_print(quax* text, quax* destination);   // Str:Print
quax* char_builtin_print(quax* code, quax* destination);  // Char:Print
quax* file_builtin_print(quax* file, quax* destination);  // File:Print
quax* quax_builtin_printer(quax* unused);                  // Quax:Printer
