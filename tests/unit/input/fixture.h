// A window with an input field made by hand, over a running interpreter and a swap file (a field
// of several rows keeps its text there): the window, its cells, and the field's edit line.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "tests/unit/recfile/record_fixture.h"
#include "window/input.h"
#include "window/window.h"

extern int16_t err_number;

struct InputField : RecordFiles {
    window_record* w = nullptr;
    void SetUp() override;
    void TearDown() override;
    // A window of len rows and wid columns at row 2, column 3 of the screen, with a text of these
    // lines (none: no text of its own) and the justification.
    void open(int16_t len, int16_t wid, std::initializer_list<const char*> text = {}, const char* flrco = "l");
    // A field kept after the call (Line:Out on a window that has an input record already).
    void field(int16_t row, int16_t col, int16_t len, int16_t wid, const char* value = nullptr);
    input_record* in() const { return w ? w->input : nullptr; }
    std::string edit_line() const;
    std::string row(int16_t r) const;
    // Every line of the text the field edits.
    std::vector<std::string> lines() const;
    // A text of language run as Quax:Do runs it; its result as text ("~" for null).
    static std::string run(const char* text);
    // The cursor put at a column of the edit line (0 = the field's first column).
    void cursor_at(int16_t p);
};
