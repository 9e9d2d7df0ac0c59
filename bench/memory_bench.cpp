// The tagged buffers, the memory check and the record cache: costs paid on every value made,
// every loop pass of translated code and every record reference resolved.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/cache.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/value.h"

namespace {

// A value-sized buffer made and released at once: the free list gives the same block back.
void alloc_release_small(benchmark::State& state) {
    for (auto _ : state) {
        void* p = mem_far_alloc(10, "itoq", nullptr);
        benchmark::DoNotOptimize(p);
        mem_far_free(p, "QFR");
    }
}
BENCHMARK(alloc_release_small);

// Many live buffers of mixed sizes, released in the order made.
void alloc_release_mixed(benchmark::State& state) {
    std::vector<void*> held(1024);
    for (auto _ : state) {
        for (size_t i = 0; i < held.size(); i++)
            held[i] = mem_far_alloc(static_cast<uint32_t>(10 + (i * 37) % 600), "Mixed", nullptr);
        for (void* p : held) mem_far_free(p, "MIX");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(held.size()));
}
BENCHMARK(alloc_release_mixed);

// The check every loop body of translated code makes when memory is plentiful.
void memory_check_plenty(benchmark::State& state) {
    int here = 0;
    mem_init_figures(&here);
    for (auto _ : state) benchmark::DoNotOptimize(qfarheapcheck(0));
}
BENCHMARK(memory_check_plenty);

// Record-cache hits over a thousand cached values.
void record_cache_hits(benchmark::State& state) {
    cache_init();
    std::vector<quax*> values;
    for (int32_t i = 1; i <= 1000; i++) {
        quax q{};
        std::memcpy(q.data, &i, 4);
        q.size = 4;
        q.kind = QK_INT | QK_ALLOCATED;
        auto* v = static_cast<quax*>(mem_far_alloc(sizeof q, "Record", &q));
        cache_add('r', v);
        values.push_back(v);
    }
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache_find('r', 0, values[i++ % values.size()]));
}
BENCHMARK(record_cache_hits);

} // namespace
