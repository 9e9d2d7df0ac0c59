// The marked block of an edit window: a begin and an end mark and ten place markers, positions
// in the edited text that follow it through every edit.
#pragma once
#include <cstdint>
#include "core/value.h"

#pragma pack(push, 1)
struct block_mark {
    quax line;       // a reference to a line of the edited text; null: not set
    int16_t column;  // a column of that line's text, from 0
};
#pragma pack(pop)
static_assert(sizeof(block_mark) == 12);

inline constexpr int BLK_BEGIN = 0, BLK_END = 1, BLK_MARKERS = 2;

struct block_record {  // tag "Window Block"
    block_mark marks[12];  // begin, end (just after the block's last character), markers 0-9
};

// Mark upkeep after an edit of the text at (line, column): lines inserted (d > 0) or deleted,
// characters inserted (n > 0) or deleted at the column; nothing without a block record or a line.
void blk_adjust_marks(int16_t d, int16_t column, int16_t n, quax* line);
// True when the line lies wholly inside the shown marked block of the current window.
bool blk_line_in_block(quax* line);
