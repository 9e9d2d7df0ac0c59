// Making, interning and comparing values: the work the interpreter does on every word.
#include <benchmark/benchmark.h>
#include <cstring>
#include "core/arena.h"
#include "core/runstate.h"
#include "core/value.h"

namespace {

void make_integers(benchmark::State& state) {
    arena_init();
    int32_t n = 1;
    // The mask hands over 1 to 1023, then 0, and round again, so the same 1024 integers recur.
    for (auto _ : state) benchmark::DoNotOptimize(itoq(n++ & 1023));
}
BENCHMARK(make_integers);

void make_inline_doubles(benchmark::State& state) {
    quax dest;
    double d = 0.5;
    for (auto _ : state) {
        val_set_double(d, &dest);
        // Whole steps from 0.5 give 0.5, 1.5, 2.5: the value keeps its fraction and is never a
        // whole number.
        d += 1.0;
        benchmark::DoNotOptimize(dest);
    }
}
BENCHMARK(make_inline_doubles);

// The same words again and again, as a parsed method meets them: every one a string-cache hit.
void intern_short_words(benchmark::State& state) {
    arena_init();
    const char* words[] = {"win", "Msg:Add", "else", "count", "row", "col", "x", "Str:Len"};
    size_t i = 0;
    // The mask 7 fits exactly eight words; a longer or shorter list needs another way to wrap.
    for (auto _ : state) benchmark::DoNotOptimize(stoq(words[i++ & 7]));
}
BENCHMARK(intern_short_words);

void intern_long_texts(benchmark::State& state) {
    arena_init();
    const char* texts[] = {"the first long text of a window", "a second message line to show",
                           "File locked . . .", "Press any key to continue"};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(stoq(texts[i++ & 3]));
}
BENCHMARK(intern_long_texts);

void recognise_numbers(benchmark::State& state) {
    arena_init();
    // Held only for this benchmark: cleared after the loop so that those run later in the same
    // process do not start with it.
    state_set(numbers_recognised);
    const char* words[] = {"12", "1.5", "-300", "Counter", "42", "1e+3"};
    size_t i = 0;
    // Six words are no power of two, so the index wraps by remainder, not by a mask. Counter is
    // the one word here that is not a number.
    for (auto _ : state) benchmark::DoNotOptimize(val_from_text(words[i++ % 6]));
    state_clear(numbers_recognised);
}
BENCHMARK(recognise_numbers);

void compare_values(benchmark::State& state) {
    arena_init();
    quax a, b;
    // Two separate objects get the same text, so the loop times the equal outcome on different
    // addresses.
    quaxcpy(&a, stoq("compare"));
    quaxcpy(&b, stoq("compare"));
    for (auto _ : state) benchmark::DoNotOptimize(val_equal(&a, &b));
}
BENCHMARK(compare_values);

void read_integers_from_text(benchmark::State& state) {
    arena_init();
    // Made once before the loop, which then times the conversion alone.
    quax* t = stoq("123456");
    for (auto _ : state) benchmark::DoNotOptimize(val_get_int(t));
}
BENCHMARK(read_integers_from_text);

} // namespace
