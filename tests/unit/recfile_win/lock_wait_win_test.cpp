// The wait for a locked record file in quaxwin: between the tries it waits for window messages,
// except while a key is pending; either way it goes on once the other instance lets go.
#include "tests/unit/recfile/record_fixture.h"

extern int win_stub_message_waits;    // calls of the message wait
extern bool kbd_stub_key_waiting;

namespace {

TEST_F(RecordFiles, QuaxwinWaitsForMessagesWhileAFileIsLocked) {
    ini_flags |= INI_MULTIUSER;
    use("shared.qax");
    uint8_t data[10] = {1, 2, 3};
    record_address first{0, 0, 0};
    rec_write(10, false, &first, data);
    rec_close_file(current());

    for (bool key_pending : {false, true}) {
        SCOPED_TRACE(key_pending ? "a key is pending" : "no key pending");
        pid_t child = fork_lock_holder([] {
            usleep(50'000); // the other instance goes on trying meanwhile
            return true;
        });
        ASSERT_GT(child, 0);
        kbd_stub_key_waiting = key_pending;
        win_stub_message_waits = 0;
        record_address a{0, 0, 0};
        rec_write(10, false, &a, data); // waits until the child lets go
        kbd_stub_key_waiting = false;
        EXPECT_TRUE(lock_wait_ends(child));
        EXPECT_STREQ(rec_stub_message, "File locked . . .");
        EXPECT_NE(a.block, 0);
        if (key_pending) EXPECT_EQ(win_stub_message_waits, 0);
        else EXPECT_GT(win_stub_message_waits, 0);
        rec_close_file(current()); // the next child opens the file anew, not through our handle
    }
}

} // namespace
