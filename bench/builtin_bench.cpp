// Finding built-ins and methods by name: the work of preparing every line of a method.
#include <benchmark/benchmark.h>
#include "core/arena.h"
#include "core/cache.h"
#include "core/job.h"
#include "core/runstate.h"
#include "core/value.h"
#include "lang/builtin.h"
#include "lang/class.h"

namespace {

void start() {
    arena_init();
    interpreter_state = startup_complete;
    cache_init();
    qmethodload();
    job_select(0);
}

// A built-in of a class, written as the language's texts write it.
void lookup_class_builtin(benchmark::State& state) {
    start();
    quax* cls = stoq("Str");
    quax* method = stoq("AtPut");
    builtin_hit hit{};
    for (auto _ : state) benchmark::DoNotOptimize(builtin_lookup(cls, method, &hit));
}
BENCHMARK(lookup_class_builtin);

// A word that is no built-in: the common case for the names of a line.
void lookup_plain_word(benchmark::State& state) {
    start();
    quax* method = stoq("counter");
    for (auto _ : state) benchmark::DoNotOptimize(builtin_lookup(nullptr, method, nullptr));
}
BENCHMARK(lookup_plain_word);

// An element of a class found through its parents.
void element_through_parents(benchmark::State& state) {
    start();
    quax* win = class_find(0, stoq("win"));
    quax* element = stoq("idle");
    for (auto _ : state) benchmark::DoNotOptimize(class_has_element(nullptr, element, win));
}
BENCHMARK(element_through_parents);

} // namespace
