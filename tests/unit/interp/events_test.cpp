// Events: the order in which registrations are asked, the null class, Event:Del, what a handler
// leaves behind, and the error event in place of the error box.
#include <string>
#include "lang/event.h"
#include "tests/unit/interp/fixture.h"

namespace {

// Runs small method texts that register classes for events, and checks which class answers, in
// what order, and what is left afterwards. Classes attached with Event:Add last as long as their
// level, while those of event_add_global stay until event_release. The teardown therefore empties
// the registrations first and only then lets the base fixture pop the frames.
struct Events : Interp {
    void TearDown() override {
        // Depth 0 empties the global list too.
        int16_t depth = run_depth;
        run_depth = 0;
        event_release();
        // The real depth must be back before the base teardown, which still has frames to pop.
        run_depth = depth;
        Interp::TearDown();
    }
};

TEST_F(Events, NewestFirstThenGlobalsThenElseThenOlder) {
    method({"newer:enter_key", "  Quax:Say('newer ')"});
    method({"newer:else m", "  Quax:Say('newer-else:' + m + ' ')"});
    method({"older:enter_key", "  Quax:Say('older ')"});
    method({"older:else m", "  Return 'older-else'"});
    method({"glob:enter_key", "  Quax:Say('glob ')"});
    event_add_global("glob", "key");
    method({"keys", "  Event:Add('older', 'key', 0)", "  Event:Add('newer', Null, 0)",
            "  Return Event:Do('Enter_Key', 'key')"});
    // A handler that ends without Return gives null, so the asking goes on. Only the else method
    // of older returns a value, and that ends the search and becomes the result.
    EXPECT_EQ(run("keys"), "older-else");
    EXPECT_EQ(interp_said(), "newer glob newer-else:Enter_Key older ")
        << "the globals are asked once; else gets the name as written";

    interp_clear_said();
    // glob is still registered from the first half, so it speaks here too.
    method({"hidden", "  Event:Add('older', 'key', 0)", "  Event:Add(Null, 'key', 0)",
            "  Return Event:Do('enter_key', 'key')"});
    EXPECT_EQ(run("hidden"), "~");
    EXPECT_EQ(interp_said(), "glob ") << "a null class hides the older registrations";
}

TEST_F(Events, DelRemovesTheNewestOfTheType) {
    method({"a:ping", "  Return 'a'"});
    method({"b:ping", "  Return 'b'"});
    // b is the newer of the two, so Event:Del takes it away and a answers.
    method({"dels", "  Event:Add('a', 'x', 0)", "  Event:Add('b', 'x', 0)", "  Event:Del('x')",
            "  Return Event:Do('ping', 'x')"});
    EXPECT_EQ(run("dels"), "a");
    method({"none", "  Return Event:Do('ping', 'x')"});
    EXPECT_EQ(run("none"), "~") << "registrations end with their level";
}

TEST_F(Events, AHandlerLeavesTheJobAsItFoundIt) {
    method({"brk:go", "  Break", "  Return 1"});
    method({"fire", "  Event:Add('brk', 'x', 0)", "  Event:Do('go', 'x')", "  Return 'went on'"});
    EXPECT_EQ(run("fire"), "went on");
    EXPECT_EQ(job_slot_current->break_flag, 0);
    EXPECT_EQ(quax_return_tf, 0);
}

TEST_F(Events, TheErrorEventAnswersInPlaceOfTheBox) {
    method({"catcher:else m", "  Quax:Say('caught ' + m)", "  Return 1"});
    // The bare x raises error 711. The else method receives that number as the event's name, and
    // its non-null result keeps the box away.
    method({"bad", "  Event:Add('catcher', 'error', 0)", "  x", "  Return 2"});
    EXPECT_EQ(run("bad"), "~") << "the method stops all the same";
    EXPECT_EQ(interp_said(), "caught 711");
    EXPECT_EQ(interp_boxes, "") << "the handler answered";
}

} // namespace
