// What every fuzz target shares: the arena reserved, start-up counted as complete (so run-time
// errors become pending), and a fatal error turned into the end of the one input instead of the
// end of the process. Bad input may well be fatal by design (an INI line with no "=" ends the
// program with its message); what a target looks for is a crash, an overrun or a hang.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/recfile.h"
#include "core/runstate.h"

// The machine layer hooks the fatal signals on first use of the display, to put the terminal
// back; under the fuzzer ASan keeps them, so a crash is reported and its input saved.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=0"; }

namespace fuzz {

// A scratch file of this process, rewritten for each input. File names are looked up without
// regard to case, one directory entry at a time, so it lies where directories are small.
inline const std::string& scratch_name() {
    static const std::string name = "/dev/shm/quax-fuzz-" + std::to_string(getpid()) + ".txt";
    return name;
}
inline void remove_scratch() { unlink(scratch_name().c_str()); }
inline void write_scratch(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(scratch_name().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline std::jmp_buf fatal_jump;
inline bool armed = false;

[[noreturn]] inline void on_fatal() {
    armed = false;
    std::longjmp(fatal_jump, 1);
}

inline void start() {
    if (!arena_init()) std::abort();
    interpreter_state = startup_complete;
    err_fatal_trap = on_fatal;
    err_clear();
}

// After each input: no error left pending, every file closed (a fatal error may leave one open),
// no scratch file left behind.
inline void finish() {
    armed = false;
    err_clear();
    state_clear(static_cast<uint16_t>(~startup_complete));
    while (fio_open_files) fio_close(fio_open_files);
    remove_scratch();
}

// Runs body for one input; a fatal error raised inside it ends only this input. The body must
// keep nothing on the stack that needs a destructor.
#define FUZZ_GUARDED(body)                       \
    do {                                         \
        if (setjmp(fuzz::fatal_jump) == 0) {     \
            fuzz::armed = true;                  \
            body;                                \
        }                                        \
        fuzz::finish();                          \
    } while (false)

// A target whose input becomes a data file of its own: the input runs guarded; whether it ended
// or a fatal error ended it, what the record cache holds of that data file goes before the file is
// closed, so the next input, whose data file gets the same number, never meets it. before_close,
// when given, lets go of what the target keeps of the file, after the flush.
inline void run_on_data_file(void (*run)(const uint8_t*, size_t), const uint8_t* bytes, size_t size,
                             void (*before_close)() = nullptr) {
    if (setjmp(fatal_jump) == 0) {
        armed = true;
        run(bytes, size);
    }
    state_clear(flush_barred | caches_building);
    if (setjmp(fatal_jump) == 0) mem_flush('r');
    armed = false;
    if (before_close) before_close();
    rec_close_all(false);
    cache_purge_blocks();
    finish();
}

} // namespace fuzz
