// A window made by hand for the text engine: a record and its cell buffers from the arena, made
// the current window, over a running interpreter (so {expressions} can be evaluated).
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "window/window.h"

extern int16_t err_number;

struct WindowText : ::testing::Test {
    window_record* w = nullptr;
    void SetUp() override;
    void TearDown() override;
    // A fresh current window of len rows and wid columns, all blanks, with the justification.
    void open(int16_t len, int16_t wid, char flrco = 'l');
    // The characters of a row, and the row filled with a text (the rest blanks).
    std::string row(int16_t r) const;
    void fill(int16_t r, const std::string& text);
};
