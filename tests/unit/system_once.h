// The memory figures, the caches and the built-ins of the system, made once for a whole test
// program: the fixtures of the tests that run language code over them call this in SetUp.
#pragma once
#include "core/cache.h"
#include "core/memory.h"
#include "lang/builtin.h"

// True the first time, when the caller may register built-ins of its own as well.
inline bool test_start_system_once() {
    static bool built = false;
    if (built) return false;
    int here = 0;
    mem_init_figures(&here);
    cache_init();
    qinterpreterload();
    built = true;
    return true;
}
