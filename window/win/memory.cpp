// The quaxwin forms of the tagged-buffer layer: the counted overhead, the memory check that also
// watches the buffer counts, and the memory report written to "quaxinfo.dat".
#include <cstring>

#include "core/cache.h"
#include "core/fileio.h"
#include "core/memory.h"
#include "core/report_window.h"
#include "core/runstate.h"

// A buffer counts as its size plus 33 bytes here.
extern const int32_t mem_counted_extra = 33;

namespace {
// The report file while the report is written, else null.
buffered_file* mem_report_file = nullptr;
constexpr int32_t FAR_BUFFER_LIMIT = 2000;
constexpr int32_t NEAR_BUFFER_LIMIT = 180;
} // namespace

// The near heap has no counterpart here.
int32_t mem_near_left_kb() { return 0; }

// Many buffers cost the window system's heaps dearly, so their number alone asks for a flush.
extern "C" uint8_t qfarheapcheck(int16_t k_wanted) {
    if (state_has(caches_building | flush_barred)) return quax_return_tf;
    if (mem_far_count > FAR_BUFFER_LIMIT || mem_near_count > NEAR_BUFFER_LIMIT) state_set(memory_low);
    state_clear(memory_flushed);
    if (k_wanted < mem_threshold) k_wanted = mem_threshold;
    // The prediction is compared with its sign: it is negative exactly when memory is lowest.
    if (!state_has(memory_low) && mem_predict_far_left() >= k_wanted) return quax_return_tf;
    mem_flush('r');
    state_set(memory_flushed);
    return quax_return_tf;
}

// The report goes to the current window and to the report file, each "\n" written as CR LF.
void mem_report_write(const char* text) {
    if (!text) return;
    if (win_has_current()) win_write_text(text);
    if (!mem_report_file) return;
    // Runs of text between line ends go out as they stand; each "\n" goes out as CR LF.
    for (const char* p = text; *p;) {
        size_t run = std::strcspn(p, "\n");
        if (run > FIO_BUFFER_SIZE) run = FIO_BUFFER_SIZE;
        if (run) fio_write_block(mem_report_file, static_cast<uint32_t>(run), p);
        p += run;
        if (*p == '\n') {
            fio_write_block(mem_report_file, 2, "\r\n");
            p++;
        }
    }
}

void mem_write_report() {
    if (mem_far_count == 0 && mem_near_count == 0) return;
    fio_delete("quaxinfo.dat");
    mem_report_file = fio_open("w", "quaxinfo.dat");
    mem_write_report_body();
    if (mem_report_file) fio_close(mem_report_file);
    mem_report_file = nullptr;
}
