// The record files and the index: 100 000 keys inserted and searched, records written and read.
// Figures to compare with other stores; each runs on a fresh data file in a scratch directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/cache.h"
#include "core/index.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/recfile.h"
#include "core/runstate.h"

namespace {

constexpr int32_t KEYS = 100000;

// A scratch directory with the swap file and one data file selected.
struct Scratch {
    std::string dir;
    explicit Scratch(const char* data_file) {
        state_set(startup_complete);
        char templ[] = "/tmp/quaxbenchXXXXXX";
        dir = mkdtemp(templ);
        std::free(ini_ram_drive);
        ini_ram_drive = strdup((dir + "/").c_str());
        job_select(0);
        rec_alloc_buffers();
        rec_prepare_swap_file();
        rec_open_swap_file();
        rec_use_file(1, false, (dir + "/" + data_file).c_str());
    }
    ~Scratch() {
        rec_close_all(false);
        std::filesystem::remove_all(dir);
    }
};

quax key_of(int32_t k) {
    quax q{};
    val_set_int(k * 7919 % KEYS + 1, &q); // scattered order
    return q;
}

void insert_keys(int32_t n) {
    index_entry e;
    for (int32_t k = 0; k < n; k++) {
        idx_clear_entry(&e);
        quax obj = key_of(k);
        idx_insert('b', 0, &e, &obj, nullptr, nullptr, nullptr, nullptr);
        if (k % 1000 == 999) cache_purge_blocks(); // as the allocator does when memory runs short
    }
}

void index_insert_100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Scratch s("insert.qax");
            state.ResumeTiming();
            insert_keys(KEYS);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * KEYS);
}
BENCHMARK(index_insert_100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void index_exact_search_100k(benchmark::State& state) {
    Scratch s("search.qax");
    insert_keys(KEYS);
    index_entry e;
    int32_t found = 0;
    for (auto _ : state) {
        for (int32_t k = 0; k < KEYS; k++) {
            idx_clear_entry(&e);
            quax obj = key_of(k);
            found += idx_search('b', 0, &e, &obj, nullptr, nullptr, nullptr, nullptr, 0, 1) != nullptr;
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * KEYS);
}
BENCHMARK(index_exact_search_100k)->Unit(benchmark::kMillisecond);

// Records of the given length: written as new records, then read back.
void record_write_read(benchmark::State& state) {
    Scratch s("records.qax");
    auto length = static_cast<uint16_t>(state.range(0));
    std::string data(length, 'q');
    std::string back(length + 8u, 0);
    constexpr int RECORDS = 2000;
    record_address addresses[RECORDS];
    for (auto _ : state) {
        for (auto& a : addresses) {
            a = record_address{0, 0, 0};
            rec_write(length, false, &a, data.data());
        }
        for (auto& a : addresses) rec_read(length, false, &a, back.data());
        state.PauseTiming();
        for (auto& a : addresses) rec_delete(&a);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
    state.SetBytesProcessed(state.iterations() * RECORDS * 2 * int64_t{length});
}
BENCHMARK(record_write_read)->Arg(40)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
