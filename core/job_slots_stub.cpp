// Stand-in for the job slots until they are built: slot 0 is made by its first selection, the
// debugger's slot never exists, and no user data file is ever current. Weak, so the real job
// slots replace it when linked.
#include "core/entry_seams.h"

static bool stub_slot_made[2];
static int16_t stub_current = 0;

[[gnu::weak]] int16_t job_select(int n) {
    if (n > 1) return static_cast<int16_t>(n);
    int16_t was = stub_current;
    stub_slot_made[n] = true;
    stub_current = static_cast<int16_t>(n);
    return was;
}
[[gnu::weak]] void job_free_all() { stub_slot_made[0] = stub_slot_made[1] = false; }
[[gnu::weak]] bool job_exists(int n) { return n >= 0 && n < 2 && stub_slot_made[n]; }
[[gnu::weak]] int16_t job_file_number() { return 0; }
[[gnu::weak]] void job_clear_program_values() {}
