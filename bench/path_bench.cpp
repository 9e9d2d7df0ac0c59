// DOS names looked up in a crowded host directory: 5000 lower-case names, looked up in upper
// case (found in another case), as written, and names that do not exist, as a program running
// or stopped in such a directory does for each file it opens.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "platform/os/path.h"

namespace {

constexpr int crowd = 5000;

// A directory of crowd files, left alone for a few seconds before the lookups (as a directory
// that is only read while the program runs). One for all the benchmarks, removed at exit.
struct crowded_dir {
    std::string host; // found as written: only the names in it are looked up in another case
    crowded_dir() {
        char tmpl[] = "/tmp/quax-bench-pathXXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        host = tmpl;
        for (int i = 0; i < crowd; i++)
            close(open((host + "/file" + std::to_string(i) + ".q").c_str(), O_CREAT | O_WRONLY, 0644));
        sleep(3);
    }
    ~crowded_dir() {
        std::string cmd = "rm -rf '" + host + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
    }
};

const crowded_dir& the_dir() {
    static crowded_dir dir;
    return dir;
}

void lookup(benchmark::State& state, const char* form) {
    const crowded_dir& dir = the_dir();
    char out[PATH_DOS_SIZE];
    int i = 0;
    for (auto _ : state) {
        std::string name = dir.host + "/" + form + std::to_string(i++ % crowd) + ".Q";
        benchmark::DoNotOptimize(path_to_host(name.c_str(), out, sizeof out));
    }
}
void found_in_another_case(benchmark::State& state) { lookup(state, "FILE"); }
void not_there(benchmark::State& state) { lookup(state, "NONE"); }
BENCHMARK(found_in_another_case);
BENCHMARK(not_there);

void exact_name(benchmark::State& state) {
    const crowded_dir& dir = the_dir();
    char out[PATH_DOS_SIZE];
    int i = 0;
    for (auto _ : state) {
        std::string name = dir.host + "/file" + std::to_string(i++ % crowd) + ".q";
        benchmark::DoNotOptimize(path_to_host(name.c_str(), out, sizeof out));
    }
}
BENCHMARK(exact_name);

} // namespace
