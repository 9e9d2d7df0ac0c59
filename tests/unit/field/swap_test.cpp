// A field list written out to the swap file with its window and read back: the items come back
// with their labels, hot letters, expressions and states when they are fetched; a list whose
// table would not fit one record stays in memory whole.
#include <unistd.h>
#include <string>
#include "core/ini.h"
#include "core/recfile.h"
#include "tests/unit/window/fixture.h"
#include "window/field.h"

namespace {

struct FieldSwapTest : WindowTest {
    char dir[64] = "/tmp/quax_fields_XXXXXX";
    std::string drive;
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(mkdtemp(dir), nullptr);
        drive = std::string(dir) + "/";
        ini_ram_drive = drive.data();
        rec_alloc_buffers();
        rec_prepare_swap_file();
        rec_open_swap_file();
    }
    void TearDown() override {
        WindowTest::TearDown();
        rec_close_all(false);
        ini_ram_drive = nullptr;
        rmdir(dir);
    }
};

std::string text(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    return t ? t : "~";
}

void open(const char* definition) {
    quax lines{};
    quaxcpy(&lines, val_split_lines(definition));
    win_create(2, 2, 0, 0, 0, nullptr, "Fields", nullptr, nullptr, &lines);
}

TEST_F(FieldSwapTest, ItemsComeBackAsTheyWereAndABigListStays) {
    open("Chbox:\"&Loud and clear\", Check:\"Quax:Global->loud\", Action:\"Quax:Global->loud = 1\"\n"
         "Button:\"&Cancel\", Row:4 Col:3 Action:\"Return ('esc_key')\"");
    field_list* list = cur_window->fields;
    ASSERT_NE(list, nullptr);
    fld_get_item(0, list)->check_state = 2;
    const int32_t record = fld_swap_out(list);
    ASSERT_NE(record, 0);
    field_list* back = fld_swap_in(record);
    ASSERT_NE(back, nullptr);
    cur_window->fields = back;
    EXPECT_EQ(back->count, 2);
    EXPECT_EQ(back->default_button, 2);
    EXPECT_TRUE(back->items[0].swapped) << "items stay written out until fetched";
    field_item* box = fld_get_item(0, back);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, 'c');
    EXPECT_EQ(text(&box->rest), "oud and clear");
    EXPECT_EQ(box->hot, 'L');
    EXPECT_EQ(text(&box->check), "Quax:Global->loud");
    EXPECT_EQ(text(&box->action), "Quax:Global->loud = 1");
    EXPECT_EQ(box->check_state, 2);
    field_item* button = fld_get_item(1, back);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text(&button->action), "Return ('esc_key')");
    EXPECT_EQ(button->row, 4);
    EXPECT_EQ(button->col, 3);
    EXPECT_EQ(button->wid, 10);

    // A list whose table would not fit one record stays in memory whole. (One test: the words
    // of the definitions live in the swap file, which each test makes anew.)
    win_delete();
    open("Prompt:\"Only\"");
    ASSERT_NE(cur_window, nullptr);
    list = cur_window->fields;
    ASSERT_NE(list, nullptr);
    fld_grow_items(static_cast<int16_t>(REC_RECORD_BUFFER_SIZE / sizeof(menu_slot)), list);
    EXPECT_EQ(fld_swap_out(list), 0);
    EXPECT_EQ(cur_window->fields, list);
    EXPECT_FALSE(list->items[0].swapped) << "nothing was written or freed";
    EXPECT_EQ(text(&fld_get_item(0, list)->rest), "Only");
}

} // namespace
