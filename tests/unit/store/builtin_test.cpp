// The store built-ins: Quax:Del, Quax:Write, Quax:Dup, Quax:Lock and Quax:Unlock.
#include "tests/unit/store/store_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/store_builtin.h"

namespace {

TEST_F(StoreFiles, DupOfAStructureNeverStoredWritesNothing) {
    quax* s = structure({{"class", {}}, {"x", number(3)}}, "text");
    // The file is new, so a record written by the call would be taken from its free end and move
    // this number.
    const int32_t before = rec_next_free_block();
    quax arg = ref(s);
    quax* copy = quax_builtin_dup(&arg);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s) << "a new copy";
    EXPECT_TRUE(line_in_memory(copy));
    EXPECT_TRUE(line_in_memory(s));
    EXPECT_EQ(q_int(&entry(copy, 1)->value), 3);
    EXPECT_EQ(line_string(copy), "text");
    EXPECT_EQ(rec_next_free_block(), before) << "nothing was written";
    quax n = number(9);
    EXPECT_EQ(q_int(quax_builtin_dup(&n)), 9) << "a number is its own copy";
}

TEST_F(StoreFiles, DupOfAStoredTextGivesATextInMemory) {
    std::vector<std::string> ls(25, std::string(98, 'd'));
    ls[3] = "the fourth line";
    quax* top = lines(ls);
    store_save_value(top);
    quax line3 = ref(top);
    store_set_line_number(&line3, 3);
    reopen();
    const int32_t before = rec_next_free_block();
    quax* copy = quax_builtin_dup(&line3);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(line_in_memory(copy));
    EXPECT_EQ(line_string(copy), "the fourth line") << "the copy's line of the same number";
    quax* copy_top = text_get_top(copy);
    // line_count is the number of the last line, counted from 0, so 25 lines give 24.
    EXPECT_EQ(line_of(copy_top)->line_count, 24);
    EXPECT_EQ(rec_next_free_block(), before);
}

TEST_F(StoreFiles, WriteOfALineWritesTheWholeText) {
    quax* top = lines({"0", "1", "2", "3", "4", "5", "6"});
    quax line5 = ref(text_get_line(5, top));
    quax* result = quax_builtin_write(&line5);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, top) << "the top line";
    EXPECT_FALSE(line_in_memory(top));
    EXPECT_EQ(store_record_number(&line5), store_record_number(top)) << "the argument names the stored text";
    quax saved = ref(top);
    reopen();
    EXPECT_EQ(read_text(saved).size(), 7u);
}

TEST_F(StoreFiles, WriteOfAStructureOfAnotherFileStoresACopy) {
    quax* s = structure({{"class", {}}, {"x", number(5)}});
    store_save_value(s);
    quax arg = ref(s);
    ASSERT_EQ(use("other.qax"), 3);
    quax_builtin_write(&arg);
    EXPECT_EQ(store_file_number(&arg), 3);
    quax copy = arg;
    reopen();
    quax* back = val_resolve(&copy);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(q_int(&entry(back, 1)->value), 5);
}

TEST_F(StoreFiles, DelOfAMemberClearsItAndDeletesTheValue) {
    quax* inner = structure({{"class", {}}, {"y", number(1)}});
    quax* s = structure({{"class", {}}, {"inner", ref(inner)}});
    store_save_value(s);
    // Copied before the delete, which clears the member; after that the structure no longer tells
    // which record the inner value had.
    quax gone = entry(s, 1)->value;
    quax member{};
    val_make_member_ref(2, s, &member); // entry 1
    EXPECT_EQ(quax_builtin_del(&member), nullptr);
    EXPECT_TRUE(q_is_null(&entry(s, 1)->value)) << "the member is cleared";
    quax saved = ref(s);
    reopen();
    EXPECT_EQ(val_resolve(&gone), nullptr) << "and its record freed";
    quax* back = val_resolve(&saved);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(q_is_null(&entry(back, 1)->value)) << "the cleared member was written";
}

TEST_F(StoreFiles, LockAndUnlock) {
    quax* s = structure({{"class", {}}});
    quax arg = ref(s);
    // The lock is a mark in the stored record, so a structure with no record cannot take it and
    // gets null, the same answer as for a lock already set.
    EXPECT_EQ(quax_builtin_lock(&arg), nullptr) << "no record yet";
    store_save_value(s);
    EXPECT_EQ(quax_builtin_lock(&arg), val_true()) << "through the value held in memory";
    arg = ref(s); // the stored reference, which outlives the memory flush
    EXPECT_EQ(quax_builtin_lock(&arg), nullptr) << "already set";
    EXPECT_EQ(quax_builtin_unlock(&arg), val_true());
    EXPECT_EQ(quax_builtin_unlock(&arg), nullptr) << "not set";
    EXPECT_EQ(quax_builtin_lock(&arg), val_true());
    reopen();
    EXPECT_EQ(quax_builtin_lock(&arg), nullptr) << "the mark is in the file";
}

TEST_F(StoreFiles, TwoInstancesNeverBothTakeTheLock) {
    ini_flags |= INI_MULTIUSER;
    quax* s = structure({{"class", {}}, {"n", number(1)}});
    store_save_value(s);
    quax arg = ref(s);
    // The files are closed before the fork because inherited descriptors share one file offset,
    // and a record cached here would be copied into each child. This way each child opens and
    // reads the file for itself.
    reopen();
    // Each of several instances tries once; exactly one may win.
    constexpr int instances = 6;
    pid_t children[instances];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            quax mine = arg;
            // _exit leaves at once, without the fixture's teardown or the tests that follow, which
            // belong to the parent. The status carries the answer: 0 for a lock taken, 1 for null.
            _exit(quax_builtin_lock(&mine) ? 0 : 1);
        }
    }
    int winners = 0;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit status, and reading one anyway could give 0 and
        // count it as a winner.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) winners++;
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(quax_builtin_lock(&arg), nullptr) << "this instance sees the mark the winner set";
    // The mark is not tied to its setter: this instance did not set it, yet can take it off.
    EXPECT_EQ(quax_builtin_unlock(&arg), val_true());
}

} // namespace

namespace {

// Entry 222 is the last a member reference can name; past it the size byte would wrap into a
// short value, so the reference is refused instead.
TEST_F(StoreFiles, MemberReferencesPastTheSizeByteAreRefused) {
    quax* s = store_new_record(256, 0, "test", nullptr, nullptr);
    line_of(s)->count = 256;
    quax member{};
    err_clear();
    val_make_member_ref(222, s, &member);
    // Number 222 gives size 255, the largest a byte can hold; 223 would need 256, which wraps to
    // 0.
    EXPECT_EQ(member.size, 255);
    EXPECT_EQ(err_number, 0);
    val_make_member_ref(223, s, &member);
    EXPECT_EQ(err_number, 334);
    EXPECT_TRUE(q_is_null(&member));
    err_clear();
}

} // namespace
