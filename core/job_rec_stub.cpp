// Stand-in for the job slots' file numbers until the job slots land: one job, slot 0.
#include "core/recfile.h"

static int16_t rec_stub_files[2];

int rec_job_index() { return 0; }
bool rec_job_exists(int job) { return job == 0; }
int16_t rec_job_file_of(int job) { return job == 0 || job == 1 ? rec_stub_files[job] : 0; }
void rec_set_job_file_of(int job, int16_t number) {
    if (job == 0 || job == 1) rec_stub_files[job] = number;
}
