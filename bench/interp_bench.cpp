// The interpreter's inner loop: a method that counts with For and adds in its block, and a call
// of a method with two parameters.
#include <benchmark/benchmark.h>
#include "core/arena.h"
#include "core/cache.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/value.h"
#include "lang/builtin.h"
#include "lang/frame.h"
#include "lang/text.h"

namespace {

void start() {
    static bool done = false;
    if (done) return;
    done = true;
    arena_init();
    int here = 0;
    mem_init_figures(&here);
    interpreter_state = startup_complete;
    cache_init();
    qmethodload();
    job_select(0);
    run_push_first_frame();
}

quax* method(std::initializer_list<const char*> lines, const char* name) {
    quax* top = nullptr;
    for (const char* l : lines) {
        quax* line = text_append_line(l, top);
        if (!top) top = line;
    }
    run_stub_method("quax", name, top);
    return top;
}

// One iteration of the For loop is one state iteration.
void for_loop(benchmark::State& state) {
    start();
    method({"count n", "  New i k", "  For (i = 1 Thru n)", "    k = k + i", "  Return k"}, "count");
    quax* text = stoq("count(10000)");
    for (auto _ : state) benchmark::DoNotOptimize(run_eval_text(text, nullptr));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(for_loop);

void method_call(benchmark::State& state) {
    start();
    method({"add a b", "  Return a + b"}, "add");
    quax* text = stoq("add(2, 3)");
    for (auto _ : state) benchmark::DoNotOptimize(run_eval_text(text, nullptr));
}
BENCHMARK(method_call);

} // namespace
