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
