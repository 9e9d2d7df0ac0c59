// The input line editor: fields of one row bound to a value, fields of several rows over a text,
// the edit line and the window's cells after loading, editing, storing and scrolling.
#include <gtest/gtest.h>
#include <string>
#include "tests/unit/input/fixture.h"
#include "window/wtext.h"

TEST_F(InputField, AOneRowFieldShowsItsValueAndStoresTheEditBack) {
    run("Mem:Ptr->Name = \"hello\"");
    open(5, 30);
    field(2, 3, 1, 10, "Mem:Ptr->Name");
    ASSERT_NE(in(), nullptr);
    EXPECT_EQ(in()->inprow, 1);
    EXPECT_EQ(in()->inpcol, 2);
    EXPECT_EQ(in()->inpwid, 10);
    EXPECT_EQ(in()->inplen, 1);
    EXPECT_EQ(edit_line(), "hello");
    EXPECT_EQ(row(1), "  hello                       ");
    cursor_at(5);
    inp_put_text("!");
    EXPECT_EQ(edit_line(), "hello!");
    EXPECT_EQ(row(1), "  hello!                      ");
    EXPECT_EQ(run("Mem:Ptr->Name"), "hello") << "not stored before the line is left";
    inp_store_line();
    EXPECT_EQ(run("Mem:Ptr->Name"), "hello!");
    EXPECT_EQ(run("Win:Ptr->Inprow"), "2");
    EXPECT_EQ(run("Win:Ptr->Inpwid"), "10");
}
