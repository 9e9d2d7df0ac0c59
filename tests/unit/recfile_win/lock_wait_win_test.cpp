// The wait for a locked record file in quaxwin: between the tries it dispatches window messages,
// except while a key is pending; either way it goes on once the other instance lets go, and it
// never blocks in the queue waiting for a message.
#include "platform/gui/gui.h"
#include "tests/unit/recfile/record_fixture.h"
#include "window/keyboard.h"
#include "window/win/message_wait.h"

namespace {

constexpr uint16_t PING = 0x7F00;  // a message of the test's own
int pings = 0;

long counting_proc(gui_handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
    if (message == PING) pings++;
    return gui_def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(RecordFiles, QuaxwinDispatchesMessagesWhileAFileIsLocked) {
    unsetenv("QUAX_KEYS");
    ASSERT_TRUE(gui_open_backend("headless"));
    gui_class c;
    c.name = "LockTest";
    c.proc = counting_proc;
    gui_register_class(c);
    const gui_handle w = gui_create_window("LockTest", "t", GUI_WS_CAPTION, 0, 0, 80, 32, 0, 0, 0);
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
        pending_key = key_pending ? 'x' : 0;
        pings = 0;
        gui_post_message(w, PING, 0, 0);
        record_address a{0, 0, 0};
        rec_write(10, false, &a, data); // waits until the child lets go
        pending_key = 0;
        EXPECT_TRUE(lock_wait_ends(child));
        EXPECT_STREQ(rec_stub_message, "File locked . . .");
        EXPECT_NE(a.block, 0);
        EXPECT_EQ(pings, key_pending ? 0 : 1);
        while (win_pump_message()) {
        }
        rec_close_file(current()); // the next child opens the file anew, not through our handle
    }
    gui_close();
}

} // namespace
