// The buffered files: reading a source-sized file line by line, and 1024-byte blocks read and
// written at random places, as the record files do.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/fileio.h"
#include "core/runstate.h"

namespace {

// The process id in the name keeps two runs at the same time off each other's files. With lines at
// 0 the file is created empty. The stream closes on return, so the text is written out before a
// caller opens the path.
std::string scratch_file(const char* name, size_t lines) {
    std::string path = std::string("/tmp/quax-bench-") + std::to_string(getpid()) + "-" + name;
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < lines; i++) out << "\tline " << i << " of a method, with some words on it\r\n";
    return path;
}

void read_lines(benchmark::State& state) {
    state_set(startup_complete);
    std::string path = scratch_file("lines.q", 20000);
    // Runs on over all iterations, so the item rate is per line, not per pass over the file.
    size_t lines = 0;
    for (auto _ : state) {
        buffered_file* f = fio_open("r", path.c_str());
        while (char* l = fio_read_line(f)) {
            benchmark::DoNotOptimize(l);
            lines++;
        }
        fio_close(f);
    }
    state.SetItemsProcessed(static_cast<int64_t>(lines));
    unlink(path.c_str());
}
BENCHMARK(read_lines);

void blocks_at_random(benchmark::State& state) {
    state_set(startup_complete);
    std::string path = scratch_file("blocks.qax", 0);
    buffered_file* f = fio_open("r+b", path.c_str());
    char block[1024] = {};
    // Fills 256 blocks first, so every seek below lands on a written block.
    for (int i = 0; i < 256; i++) fio_write_block(f, sizeof block, block);
    uint32_t n = 1;
    for (auto _ : state) {
        // The fixed seed repeats the same sequence each run. First n is 1103527590: bits 8 to 15
        // give block 126, offset 129024, and bit 16 is clear, so it reads.
        n = n * 1103515245u + 12345u;
        fio_seek(f, 0, static_cast<int32_t>((n >> 8) % 256) * 1024);
        if (n & 0x10000) fio_write_block(f, sizeof block, block);
        else benchmark::DoNotOptimize(fio_read_block(f, sizeof block));
    }
    fio_close(f);
    unlink(path.c_str());
}
BENCHMARK(blocks_at_random);

} // namespace
