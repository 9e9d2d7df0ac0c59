// Tones of quaxwin: one note through the sound driver, waited for; nothing for a duration of 0.
#include <gtest/gtest.h>
#include "core/util.h"
#include "core/value.h"
#include "platform/gui/gui.h"

TEST(ToneWin, WaitsThePositiveDurationAndGivesTrue) {
    val_init_standard_words();
    struct Case {
        int32_t frequency, duration;
        uint64_t waited; // milliseconds
    } cases[] = {{440, 500, 500}, {440, 0, 0}, {440, -20, 0}, {0, 100, 100}, {100000, 10, 10}};
    for (const Case& c : cases) {
        uint64_t before = gui_sound_waited();
        EXPECT_EQ(util_play_tone(c.frequency, c.duration), val_true());
        EXPECT_EQ(gui_sound_waited() - before, c.waited)
            << c.frequency << " Hz for " << c.duration << " ms";
    }
    // The driver is closed again after each note: the next one opens it afresh.
    EXPECT_GE(gui_open_sound(), 0);
    gui_close_sound();
}
