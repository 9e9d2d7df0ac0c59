// The quaxdos forms of the tagged-buffer layer: the counted overhead, the near free memory, the
// memory check that polls the keyboard, and the report on the screen.
#include <cstdio>

#include "core/cache.h"
#include "core/flush_seams.h"
#include "core/memory.h"
#include "core/report_window.h"
#include "core/runstate.h"

// A buffer counts as its size plus 31 bytes here.
extern const int32_t mem_counted_extra = 31;

int32_t mem_near_left_kb() {
    int32_t k = mem_far_left_kb();
    return k > 63 ? 63 : k;
}

// The memory check polls the keyboard first, so that Ctrl-Break is noticed inside long loops.
extern "C" uint8_t qfarheapcheck(int16_t k_wanted) {
    if (state_has(caches_building | flush_barred)) return quax_return_tf;
    kbd_poll();
    state_clear(memory_flushed);
    if (k_wanted < mem_threshold) k_wanted = mem_threshold;
    if (state_has(memory_low) || mem_predict_far_left() < k_wanted) {
        mem_flush('r');
        state_set(memory_flushed);
    }
    return quax_return_tf;
}

// The report goes to the current window, or to the console when none is open.
void mem_report_write(const char* text) {
    if (!text) return;
    if (win_has_current())
        win_write_text(text);
    else
        std::fputs(text, stdout);
}

void mem_write_report() {
    if (mem_far_count == 0 && mem_near_count == 0) return;
    mem_write_report_body();
    std::fflush(stdout);
}
