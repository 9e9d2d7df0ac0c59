// Fuzz target: a record file made of the fuzzer's bytes, opened as a data file. Its records are
// enumerated and read, the index is searched every way, one entry is inserted and one deleted,
// one record is written and one deleted. Every step must end, with or without an error; a fatal
// error (a damaged tree may raise one) ends only its input.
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
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/value.h"
#include "fuzz/harness.h"

namespace {

std::string data_file;

void start() {
    fuzz::start();
    // A directory of its own where directories are small: every path component is looked up
    // without regard to case.
    std::string dir = "/dev/shm/quax-fuzz-rec-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    ini_ram_drive = strdup((dir + "/").c_str()); // the swap file lies here too
    job_select(0);
    data_file = dir + "/fuzz.qax";
    std::atexit([] {
        unlink(data_file.c_str());
        std::string d = ini_ram_drive;
        rmdir(d.substr(0, d.size() - 1).c_str());
    });
}

quax int_value(int32_t k) {
    quax q{};
    val_set_int(k, &q);
    return q;
}

void run(const uint8_t* bytes, size_t size) {
    int32_t k = bytes[0] * 7 + 1;
    bool multi = bytes[1] & 1;
    FILE* f = std::fopen(data_file.c_str(), "wb");
    if (!f) std::abort();
    if (size > 2) std::fwrite(bytes + 2, 1, size - 2, f);
    std::fclose(f);

    if (multi) ini_flags |= INI_MULTIUSER;
    else ini_flags &= static_cast<uint16_t>(~INI_MULTIUSER);
    ini_flags |= INI_MEM_STATUS;
    rec_alloc_buffers();
    rec_prepare_swap_file();
    rec_open_swap_file();
    rec_use_file(1, false, data_file.c_str());
    static uint8_t buffer[6144];

    // Every record the file holds, read whole and through the cache.
    record_address a{0, 0, 0}, some{0, 0, 0};
    for (int n = 0; n < 64; n++) {
        rec_next_record(&a, buffer);
        if (a.block == 0) break;
        if (n == 3) some = a;
        rec_read(sizeof buffer - 1024, false, &a, buffer);
        rec_read(1024, true, &a, buffer);
        err_clear();
    }
    for (uint8_t mode : {IDX_EXACT, IDX_NEXT, IDX_PREVIOUS}) {
        index_entry e;
        idx_clear_entry(&e);
        quax obj = int_value(k);
        for (int n = 0; n < 4; n++) {
            idx_search('k', 0, &e, &obj, nullptr, nullptr, nullptr, nullptr, mode, static_cast<int16_t>(n));
            err_clear();
        }
    }
    {
        index_entry e;
        idx_clear_entry(&e);
        quax obj = int_value(k), ptr = int_value(k + 1);
        idx_insert('k', 100, &e, &obj, nullptr, nullptr, nullptr, &ptr);
        err_clear();
        idx_clear_entry(&e);
        obj = int_value(k + 7);
        idx_delete('k', 0, &e, &obj, nullptr, nullptr, nullptr, nullptr);
        err_clear();
    }
    record_address fresh{0, 0, 0};
    std::memset(buffer, 'w', 300);
    rec_write(static_cast<uint16_t>(bytes[0] * 5), false, &fresh, buffer);
    err_clear();
    if (some.block) rec_delete(&some);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool started = (start(), true);
    (void)started;
    // The first two bytes choose the keys and the mode (multi-user or not); the rest is the file.
    if (size < 2) return 0;
    if (setjmp(fuzz::fatal_jump) == 0) {
        fuzz::armed = true;
        run(bytes, size);
    }
    // Whether the input ended or a fatal error ended it: every record file is closed and its
    // cached pages dropped before the harness closes what is left.
    fuzz::armed = false;
    state_clear(flush_barred);
    rec_close_all(false);
    cache_purge_blocks();
    fuzz::finish();
    return 0;
}
