// The wait for a locked record file in quaxwin: between the tries it waits for window messages,
// except while a key is pending; either way it goes on once the other instance lets go.
#include "tests/unit/recfile/record_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

extern int win_stub_message_waits;    // calls of the message wait
extern void (*rec_stub_on_message)(); // called when the lock wait shows "File locked . . ."
extern const char* rec_stub_message;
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
        static int ready[2], waiting[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(waiting), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            extent* e = rec_hold_lock();
            char c = 'r';
            bool ok = e != nullptr && write(ready[1], &c, 1) == 1 && read(waiting[0], &c, 1) == 1;
            usleep(50'000); // the other instance goes on trying meanwhile
            rec_release_lock(e);
            _exit(ok ? 0 : 1);
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        kbd_stub_key_waiting = key_pending;
        win_stub_message_waits = 0;
        rec_stub_message = nullptr;
        rec_stub_on_message = [] {
            char w = 'w';
            if (write(waiting[1], &w, 1) != 1) std::abort();
        };
        record_address a{0, 0, 0};
        rec_write(10, false, &a, data); // waits until the child lets go
        rec_stub_on_message = nullptr;
        kbd_stub_key_waiting = false;
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_STREQ(rec_stub_message, "File locked . . .");
        EXPECT_NE(a.block, 0);
        if (key_pending) EXPECT_EQ(win_stub_message_waits, 0);
        else EXPECT_GT(win_stub_message_waits, 0);
        for (int* p : {ready, waiting}) close(p[0]), close(p[1]);
        rec_close_file(current()); // the next child opens the file anew, not through our handle
    }
}

} // namespace
