// Fuzz target: a source file made of the fuzzer's bytes, read into a fresh data file as
// Class:Read reads it. Its blocks become method pages, each stored and indexed; every method the
// index then names must be readable again, and the file is written back. A fatal error ends only
// its input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cache.h"
#include "core/error.h"
#include "core/index.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/value.h"
#include "fuzz/harness.h"
#include "lang/source.h"

namespace {

std::string dir, data_file, source_file;

void start() {
    fuzz::start();
    cache_init();
    dir = "/dev/shm/quax-fuzz-src-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    ini_ram_drive = strdup((dir + "/").c_str()); // the swap file lies here too
    job_select(0);
    data_file = dir + "/proj.qax";
    source_file = dir + "/proj.q";
    std::atexit([] {
        unlink(data_file.c_str());
        unlink(source_file.c_str());
        unlink((dir + "/proj.bak").c_str());
        std::string d = ini_ram_drive;
        rmdir(d.substr(0, d.size() - 1).c_str());
    });
}

void run(const uint8_t* bytes, size_t size) {
    FILE* f = std::fopen(source_file.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    unlink(data_file.c_str());
    rec_alloc_buffers();
    rec_prepare_swap_file();
    rec_open_swap_file();
    rec_use_file(2, false, data_file.c_str());
    if (rec_job_file() < 2) std::abort();
    class_read_file(source_file.c_str());
    err_clear();
    // Every stored method text reads back page by page.
    index_entry e;
    idx_clear_entry(&e);
    static uint8_t buffer[6144];
    int n = 0;
    for (quax* p = idx_search(IDX_METHOD, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 0);
         p && n < 256; p = idx_search(IDX_METHOD, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 0), n++) {
        if (!(e.ptr.kind & QK_RECORD)) continue;
        record_address a = q_addr(&e.ptr);
        rec_read(sizeof buffer - 1, false, &a, buffer);
        err_clear();
    }
    // Written back as Class:Write writes it: every stored text read again page by page.
    class_write_files();
    err_clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool started = (start(), true);
    (void)started;
    fuzz::run_on_data_file(run, bytes, size, class_free_file_list);
    return 0;
}
