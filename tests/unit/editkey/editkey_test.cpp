// The editor key set's registration: its class, its 59 methods in order with their counts, and a
// second start-up that registers nothing more.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/cache.h"
#include "core/job.h"
#include "lang/builtin.h"
#include "tests/unit/in_memory.h"

// Checks the built-in table after start-up by walking it from the first entry, picking out one
// class by its name prefix and comparing the names in order, then looking each one up for its
// argument count. The fixture sets up the cache before it loads the methods, and a second load
// must leave the table's size unchanged.
void define_editkey();

namespace {

struct EditKeys : InMemory {
    void SetUp() override {
        InMemory::SetUp();
        cache_init();
        qmethodload();
        job_select(0);
    }
};

// Compared as a whole, so the order counts. It is byte order, in which '_' comes after digits and
// before lower-case letters: ctrl_f1_key precedes ctrl_f_key.
const std::vector<std::string> methods = {
    "alt_f1_key", "alt_x_key", "back_tab_key", "backspace_key", "col1", "copy", "ctrl_a_key",
    "ctrl_b_key", "ctrl_backspace_key", "ctrl_c_key", "ctrl_d_key", "ctrl_e_key", "ctrl_end_key",
    "ctrl_f1_key", "ctrl_f_key", "ctrl_g_key", "ctrl_home_key", "ctrl_j_key", "ctrl_k_key",
    "ctrl_l_key", "ctrl_left_arrow_key", "ctrl_n_key", "ctrl_page_down_key", "ctrl_page_up_key",
    "ctrl_q_key", "ctrl_qy_key", "ctrl_r_key", "ctrl_right_arrow_key", "ctrl_s_key", "ctrl_t_key",
    "ctrl_v_key", "ctrl_w_key", "ctrl_x_key", "ctrl_y_key", "del_key", "down_arrow_key", "else",
    "end_key", "enter_key", "esc_key", "finishedit", "finishkey", "goto", "home_key", "ins_key",
    "left_arrow_key", "left_mouse_button", "message", "middle_mouse_button", "page_down_key",
    "page_up_key", "replace", "right_arrow_key", "search", "space_bar", "tab_key", "toeol",
    "up_arrow_key", "writefile"};

TEST_F(EditKeys, TheMethodsRegisterInOrderWithTheirCounts) {
    std::vector<std::string> seen;
    // Built-in numbers start at 1, so the count itself is the last valid one.
    for (uint32_t i = 1; i <= builtin_count(); i++) {
        const std::string name = builtin_name(i);
        if (name.rfind("editkey:", 0) == 0) seen.push_back(name.substr(8));
    }
    EXPECT_EQ(seen, methods);
    for (const std::string& m : methods) {
        builtin_hit hit{};
        // The class is looked up in mixed case although the table lists it in lower case.
        ASSERT_TRUE(builtin_lookup(stoq("EditKey"), stoq(m.c_str()), &hit)) << m;
        EXPECT_EQ(hit.count, m == "else" || m == "finishedit" ? 1 : 0) << m;
    }
    EXPECT_NE(class_find_declared(stoq("editkey")), nullptr);
}

TEST_F(EditKeys, ASecondStartRegistersNothingMore) {
    const uint32_t n = builtin_count();
    define_editkey();
    qmethodload();
    EXPECT_EQ(builtin_count(), n);
}

} // namespace
