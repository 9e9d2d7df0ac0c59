// Parsing method lines into words and walking texts: the work done the first time a method runs.
#include <benchmark/benchmark.h>
#include "core/arena.h"
#include "core/line.h"
#include "core/runstate.h"
#include "core/value.h"
#include "lang/parse.h"
#include "lang/text.h"

namespace {

// One typical method line, parsed again and again (its words dropped in between).
void parse_method_line(benchmark::State& state) {
    arena_init();
    interpreter_state = startup_complete;
    quax* line = text_append_line("    If (Str:At(name, 1, 3) = 'abc' and count <= -15) | check", nullptr);
    for (auto _ : state) {
        word_parse_line(true, line);
        benchmark::DoNotOptimize(line_of(line)->count);
        word_drop_entries(line);
    }
}
BENCHMARK(parse_method_line);

// Appending lines to a text in memory, one after the other, as a file is loaded.
void append_lines(benchmark::State& state) {
    arena_init();
    interpreter_state = startup_complete;
    for (auto _ : state) {
        quax* top = text_append_line("\tline of a loaded file", nullptr);
        quax* last = top;
        for (int i = 1; i < state.range(0); ++i) last = text_append_line("\tline of a loaded file", last);
        benchmark::DoNotOptimize(last);
        state.PauseTiming();
        for (quax* at = top; at;) {
            quax* next = line_next(line_of(at));
            val_free_heap(at);
            at = next;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(append_lines)->Arg(1000);

} // namespace
