// Fuzz target: a pack file made of the fuzzer's bytes, read back into an empty data file (both
// passes, the links of later pages and element blocks after them), then the data file that came
// of it packed again, so the records the reader wrote are read and readied as any other. Every
// step must end, with or without an error; a fatal error ends only its input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cache.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/pack.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "fuzz/harness.h"

namespace {

std::string dir, data_file, pack_name;

void start() {
    fuzz::start();
    dir = "/dev/shm/quax-fuzz-pack-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    ini_ram_drive = strdup((dir + "/").c_str()); // the swap file lies here too
    job_select(0);
    cache_init();
    data_file = dir + "/fuzz.qax";
    pack_name = dir + "/fuzz.qpk";
    std::atexit([] {
        unlink(data_file.c_str());
        unlink(pack_name.c_str());
        std::string d = ini_ram_drive;
        rmdir(d.substr(0, d.size() - 1).c_str());
    });
}

void run(const uint8_t* bytes, size_t size) {
    FILE* f = std::fopen(pack_name.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    unlink(data_file.c_str());
    ini_flags &= static_cast<uint16_t>(~INI_MULTIUSER);
    rec_alloc_buffers();
    rec_prepare_swap_file();
    rec_open_swap_file();
    rec_use_file(1, false, data_file.c_str());
    pack_error_number = 0;
    pack_read();
    err_clear();
    pack_write();
    err_clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool started = (start(), true);
    (void)started;
    fuzz::run_on_data_file(run, bytes, size);
    return 0;
}
