// Reports: Rep:Add writes a report into the text file "qreport.lst" of the current directory.
//
// A report is described by a definition text in the indented form of window definitions: header
// and footer items printed at the top and bottom of every page, and body items (next, item,
// text) repeated record after record until a "next" item gives null. Every value is a language
// expression run as the report is written, so a report walks through the program's data itself.
// One report runs at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/value.h"

struct buffered_file;

struct report_item {
    uint8_t kind = 0;      // h header, f footer, n next, i item, t text
    std::string value;     // the expression given with the keyword
    std::string action;    // kept, not run by the report
    std::string before;    // when it gives null the item is skipped
    std::string after;     // kept, not run by the report
    int16_t newrow = 0;    // blank lines written before the item
    int16_t row = 0;       // the line of the page the item goes to (0: the current line)
    int16_t col = 0;       // column after the margin
    int16_t wid = 0;       // width of the field (0: the text's length)
    int16_t len = 0;       // kept
    std::vector<report_item> children; // an indented block of items: kept, not run
};

// Page flags of report_state.
inline constexpr int16_t REP_HEADER_DONE = 0x01;
inline constexpr int16_t REP_IN_FOOTER = 0x02;
inline constexpr int16_t REP_LINE_USED = 0x04;

struct report_state {
    std::vector<report_item> items;
    int16_t line_offset = 0; // added to the page length in the page-end test
    int16_t margin = 0;      // blank columns before every line's content
    int16_t page_len = 0;    // lines per page; 0: no pages (no header, footer or form feed)
    int16_t width = 80;      // columns of content
    int16_t line = 1;        // line of the current page, from 1
    std::string title;
    std::string buffer;      // the line being built: margin + width characters
    int16_t flags = 0;
    buffered_file* file = nullptr;
    // Where the lines go (the report list when null) and how an expression is run (the
    // interpreter when null); tests lay pages out with their own.
    void (*emit)(const char* line) = nullptr;
    quax* (*run)(const std::string& expression) = nullptr;
};

// The running report, or null.
extern report_state* rep_current;

// Parsing: the item array of a definition block from its first line.
std::vector<report_item> rep_parse_block(quax* line);
// One item from its keyword and attributes (name, value); false for a null keyword. An unknown
// keyword raises error 222.
bool rep_add_item(std::vector<report_item>& items, const std::string& keyword,
                  const std::vector<std::pair<std::string, std::string>>& attributes,
                  std::vector<report_item> children);

// Running: an answer true goes on, false stops.
bool rep_run_items(const char* kinds, std::vector<report_item>& items);
bool rep_run_item(report_item& item);

// Lines and pages of the running report.
void rep_clear_line();
void rep_flush_line();
void rep_page_header();
void rep_page_end();
void rep_blank_lines(int n);
void rep_goto_row(int row);
void rep_write_field(int col, int wid, const char* text);
// Runs a report whose state is made: the body repeated until it stops, then the last page ended.
// The state is the running report meanwhile.
void rep_run(report_state* s);

quax* rep_builtin_add(quax* title, quax* line_offset, quax* margin, quax* page_len, quax* width,
                      quax* sixth, quax* definition); // Rep:Add
