// Stand-in for the error layer until it is built: an error is kept as pending and printed.
#include "core/error.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include "core/runstate.h"

// Holds one pending error at a time: err_raise prints and records it, and err_report later sets
// quax_return_tf for numbers below 20000 and clears it.
int16_t err_number = 0;
char err_message[80];

void err_raise(int n, const char* message, const char* t1, const char* t2, const char* t3,
               const char* t4, const char* t5) {
    if (state_has(error_pending) && state_has(startup_complete) && !(n >= 10000 && n <= 20000))
        return;
    std::snprintf(err_message, sizeof err_message, "%s", message ? message : "");
    for (const char* t : {t1, t2, t3, t4, t5}) {
        if (!t) break;
        // The 1 counts the blank, so the result stays within 79 characters plus the terminator; a
        // piece that is too long is skipped, yet a later shorter one may still fit.
        if (std::strlen(err_message) + std::strlen(t) + 1 < 80) {
            std::strcat(err_message, " ");
            std::strcat(err_message, t);
        }
    }
    std::fprintf(stderr, "Error %d: %s\n", n, err_message);
    if (!state_has(startup_complete) || (n > 10000 && n < 20000)) std::exit(1);
    err_number = static_cast<int16_t>(n);
    state_set(error_pending);
}

void err_clear() {
    err_number = 0;
    state_clear(error_pending);
}

void err_report() {
    if (!state_has(error_pending)) return;
    // Unsigned, because 40000 is stored as -25536 and must read back as 40000, not as below 20000.
    if (static_cast<uint16_t>(err_number) < 20000) quax_return_tf = 1;
    err_clear();
}
