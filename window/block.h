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

// The commands of Win:Block, on the current window's field of several rows. A mark set from the
// cursor (which: BLK_BEGIN, BLK_END or BLK_MARKERS + digit); copying the block (columns and line
// numbers of its begin and end) to the cursor, deleting it, reading a file in at the cursor and
// writing the block to a file; hiding and showing the block.
void blk_mark_here(int which);
void blk_copy(int16_t begin_col, int16_t end_col, int32_t begin_line, int32_t end_line);
void blk_delete(int16_t begin_col, int16_t end_col, int32_t begin_line, int32_t end_line);
void blk_toggle_hide();
void blk_read_file(const char* name);
void blk_write_file(int16_t begin_col, int16_t end_col, int32_t begin_line, int32_t end_line,
                    const char* name);
// Win:Block (command, argument): the field's current line, for "goto" the line gone to; null
// without a field of several rows.
quax* win_builtin_block(quax* command, quax* argument);
