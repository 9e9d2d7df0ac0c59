// Tones of quaxdos: the speaker is silent here, but the duration is waited on the virtual clock.
#include <gtest/gtest.h>
#include "core/value.h"
#include "platform/pc/clock.h"

quax* util_play_tone(int32_t frequency, int32_t duration);

TEST(Tone, WaitsThePositiveDurationAndGivesTrue) {
    val_init_standard_words();
    pc_clock_reset(true);
    struct Case {
        int32_t frequency, duration;
        uint32_t waited; // hundredths
    } cases[] = {{440, 500, 50}, {440, 0, 0}, {440, -20, 0}, {0, 100, 10}, {100000, 10, 1}};
    for (const Case& c : cases) {
        uint32_t before = pc_clock_now();
        EXPECT_EQ(util_play_tone(c.frequency, c.duration), val_true());
        EXPECT_EQ(pc_clock_now() - before, c.waited) << c.frequency << " Hz for " << c.duration << " ms";
    }
}
