// Video memory and the video BIOS through the headless PC.
#include "pc_fixture.h"

namespace {

uint8_t* cell(int row, int col) {
    return pc_video_memory(0xB800) + (row * 80 + col) * 2;
}

TEST(Video, StartsInColourTextModeAndAnswersTheAdapterQueries) {
    pc_test_start();
    const pc_video_mode m = pc_video_get_mode();
    EXPECT_EQ(m.mode, 3);
    EXPECT_EQ(m.columns, 80);
    EXPECT_EQ(m.page, 0);
    EXPECT_EQ(pc_equipment() & 0x30, 0x20); // colour: video memory at B800h
    uint8_t active = 0;
    EXPECT_EQ(pc_video_display_combination(&active), 0x1A);
    EXPECT_EQ(pc_video_font_info().rows_minus_1, 24);
    EXPECT_EQ(pc_video_memory(0xB000), pc_video_memory(0xB800));
    EXPECT_EQ(cell(24, 79)[0], ' ');
    EXPECT_EQ(cell(24, 79)[1], 0x07);

    setenv("QUAX_ROWS", "50", 1);
    pc_stop();
    pc_start();
    EXPECT_EQ(pc_video_font_info().rows_minus_1, 49);
    EXPECT_EQ(pc_video_rows(), 50);
}

TEST(Video, SetModeClearsTheScreenAndHomesTheCursor) {
    pc_test_start();
    cell(3, 4)[0] = 'x';
    pc_video_set_cursor(0, 3, 4);
    pc_video_set_cursor_shape(0x20, 0);
    pc_video_set_mode(7);
    EXPECT_EQ(cell(3, 4)[0], ' ');
    const pc_cursor c = pc_video_get_cursor(0);
    EXPECT_EQ(c.row, 0);
    EXPECT_EQ(c.col, 0);
    EXPECT_EQ(c.start, 11); // the monochrome adapter's underline
    EXPECT_EQ(c.end, 12);
    EXPECT_EQ(pc_video_get_mode().mode, 7);
}

TEST(Video, CursorPositionIsKeptPerPageAndShapeReadBack) {
    pc_test_start();
    pc_video_set_cursor(0, 10, 20);
    pc_video_set_cursor(1, 2, 3);
    pc_video_set_cursor_shape(0, 7);
    const pc_cursor c0 = pc_video_get_cursor(0), c1 = pc_video_get_cursor(1);
    EXPECT_EQ((std::array{c0.row, c0.col, c1.row, c1.col}), (std::array<uint8_t, 4>{10, 20, 2, 3}));
    EXPECT_EQ(c0.start, 0);
    EXPECT_EQ(c0.end, 7);
    pc_video_select_page(1);
    EXPECT_EQ(pc_video_get_mode().page, 1);
}

TEST(Video, WritesAndReadsCellsAtTheCursorThroughTheBios) {
    pc_test_start();
    pc_video_set_cursor(0, 5, 78);
    pc_video_write_cells(0, 'A', 0x1E, 4); // past the row's end onto the next row
    EXPECT_EQ(cell(5, 78)[0], 'A');
    EXPECT_EQ(cell(5, 79)[1], 0x1E);
    EXPECT_EQ(cell(6, 1)[0], 'A');
    EXPECT_EQ(cell(6, 2)[0], ' ');
    EXPECT_EQ(pc_video_get_cursor(0).col, 78); // the cursor stays
    EXPECT_EQ(pc_video_read_cell(0), 0x1E41);

    cell(0, 0)[0] = 0xC9, cell(0, 0)[1] = 0x4F; // straight into video memory
    pc_video_set_cursor(0, 0, 0);
    EXPECT_EQ(pc_video_read_cell(0), 0x4FC9);

    pc_video_set_cursor(0, 24, 79);
    pc_video_write_cells(0, 'Z', 0x07, 500); // stops at the end of the screen
    EXPECT_EQ(cell(24, 79)[0], 'Z');
    pc_video_set_cursor(0, 30, 0); // off the screen: nothing is touched
    pc_video_write_cells(0, 'Q', 0x07, 1);
    EXPECT_EQ(pc_video_read_cell(0), 0);
}

// Fills rows top..bottom, column 0..2, with the row number as character.
void number_rows() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 3; ++c)
            cell(r, c)[0] = static_cast<uint8_t>('a' + r), cell(r, c)[1] = 0x07;
}

std::string column(int col, int top, int bottom) {
    std::string s;
    for (int r = top; r <= bottom; ++r)
        s += static_cast<char>(cell(r, col)[0]);
    return s;
}

TEST(Video, ScrollsRectanglesUpAndDownAndClears) {
    struct scroll_case {
        bool up;
        uint8_t n;
        const char* col1;  // column 1, rows 0-6, after the scroll of rows 1-5, columns 1-2
        uint8_t fill_attr; // attribute of a freed cell
    } cases[] = {
        {true, 1, "acdef g", 0x1F},  {true, 2, "adef  g", 0x1F}, {false, 1, "a bcdeg", 0x1F},
        {false, 3, "a   bcg", 0x1F}, {true, 0, "a     g", 0x1F}, // 0 clears the rectangle
        {false, 9, "a     g", 0x1F}, // more lines than it has: cleared as well
    };
    for (const auto& k : cases) {
        pc_test_start();
        number_rows();
        if (k.up)
            pc_video_scroll_up(k.n, k.fill_attr, 1, 1, 5, 2);
        else
            pc_video_scroll_down(k.n, k.fill_attr, 1, 1, 5, 2);
        EXPECT_EQ(column(1, 0, 6), k.col1) << (k.up ? "up " : "down ") << int(k.n);
        EXPECT_EQ(column(0, 0, 6), "abcdefg") << "a column outside the rectangle moved";
        const int freed = k.up ? 5 : 1;
        EXPECT_EQ(cell(freed, 2)[1], k.fill_attr);
    }
    pc_test_start();
    number_rows();
    pc_video_scroll_up(1, 0x07, 23, 0, 200, 200); // corners past the screen are clipped
    EXPECT_EQ(column(0, 22, 24), "wy ");
}

} // namespace
