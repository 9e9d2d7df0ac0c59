// The keyboard looked at from inside a long loop while quaxdos runs in a terminal (a pseudo
// terminal here, its output drained): the memory check polls at every few lines of a method, so
// a look must cost next to nothing unless the program says it is idle.
#include <benchmark/benchmark.h>
#include "platform/pc/pc.h"

#include <atomic>
#include <cstdlib>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {

void peek_in_a_loop(benchmark::State& state) {
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 25, ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        state.SkipWithError("no pseudo terminal");
        return;
    }
    std::atomic<bool> done{false};
    std::thread drain([&] {
        char buf[4096];
        while (!done && read(master, buf, sizeof buf) > 0) {}
    });
    const int saved_in = dup(0), saved_out = dup(1);
    dup2(slave, 0), dup2(slave, 1);
    setenv("TERM", "xterm", 1);
    setenv("QUAX_DISPLAY", "terminal", 1);
    pc_start();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(pc_kbd_peek(nullptr));
    state.SetItemsProcessed(state.iterations() * 1000);
    pc_stop();
    dup2(saved_in, 0), dup2(saved_out, 1);
    close(saved_in), close(saved_out);
    done = true;
    close(slave);
    close(master);
    drain.join();
}
BENCHMARK(peek_in_a_loop)->UseRealTime();

} // namespace
