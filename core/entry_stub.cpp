// Stand-in for shutdown until start-up and shutdown are built. The fatal exit ends the process at
// once and never with status 0: the code given to Quax:Exit when it is not 0, else 1; a second
// fatal error on the way out cannot recurse. The normal end exits with Quax:Exit's code.
#include <cstdio>
#include <cstdlib>
#include "core/error.h"

[[gnu::weak]] [[noreturn]] void entry_fatal_exit() {
    std::fflush(nullptr);
    std::_Exit(exit_code ? exit_code : 1);
}
[[gnu::weak]] [[noreturn]] void entry_end_program() {
    std::fflush(nullptr);
    std::_Exit(exit_code);
}
[[gnu::weak]] void entry_free_paths() {}
