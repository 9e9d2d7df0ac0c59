// Run state: the state word, the quit flag and the stop flag that every subsystem reads.
#pragma once
#include <cstdint>

enum : uint16_t {
    startup_complete = 0x0001,
    memory_low = 0x0002,
    caches_building = 0x0004,
    error_pending = 0x0008,
    trace_on = 0x0010,
    exit_requested = 0x0020,
    flush_barred = 0x0040,
    numbers_recognised = 0x0100,
    storing_frames = 0x0200,
    parsing = 0x0400,
    strings_per_file = 0x0800,
    caret_created = 0x2000,
    lines_editing = 0x4000,
    memory_flushed = 0x8000,
};

extern uint16_t interpreter_state;
extern uint8_t quit_flag;
extern "C" uint8_t quax_return_tf; // the stop flag; translated code tests it by this name
extern uint8_t startup_once;

inline bool state_has(uint16_t bits) { return (interpreter_state & bits) != 0; }
inline void state_set(uint16_t bits) { interpreter_state |= bits; }
inline void state_clear(uint16_t bits) { interpreter_state &= static_cast<uint16_t>(~bits); }
