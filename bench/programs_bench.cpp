// Whole programs as users write them, each run by the real interpreter (the quaxdos beside this
// binary, headless) in a fresh scratch directory: start-up, the program, the final write of its
// .QAX file and the exit. A program's standard output must be what programs/NAME.out holds, so a
// change that speeds a program up by changing what it does shows as an error, not as a gain.
//   calls   loops that call methods with parameters
//   texts   texts built and taken apart with the Str built-ins
//   arrays  arrays of thousands of elements filled, sorted and read
//   store   objects written to a .QAX and found again by indexed elements
//   fmap    a file map reading a delimited file of 10000 lines
//   hello   start-up and exit alone
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path programs_dir() { return fs::path(__FILE__).parent_path() / "programs"; }
fs::path interpreter() { return fs::read_symlink("/proc/self/exe").parent_path() / "quaxdos"; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The delimited file the file map reads: id, a quoted name, an amount.
void write_rows(const fs::path& p) {
    std::ofstream out(p, std::ios::binary);
    for (int i = 1; i <= 10000; i++) out << i << ",\"name " << i << "\"," << i % 13 << "\n";
}

// Runs NAME.q in DIR; its standard output, or "exit N" when it fails.
std::string run_program(const fs::path& dir, const std::string& name) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        dup2(out[1], 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        close(out[0]);
        close(out[1]);
        setenv("QUAX_DISPLAY", "headless", 1);
        std::string exe = interpreter().string(), prog = name + ".q";
        execl(exe.c_str(), exe.c_str(), prog.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(status);
    return text;
}

void program(benchmark::State& state, const std::string& name) {
    // Beside the binary, not in a crowded /tmp: every name the system opens is looked up there
    // without regard to case, which lists the directories on the way.
    fs::path scratch = interpreter().parent_path() / ("bench_scratch_" + std::to_string(getpid()));
    std::string expected = name == "hello" ? "hello\n" : read_file(programs_dir() / (name + ".out"));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        if (name == "hello") {
            std::ofstream(scratch / "hello.q") << "hello:start\n  Quax:Exit(0, \"\", \"hello\")\n";
        } else {
            fs::copy_file(programs_dir() / (name + ".q"), scratch / (name + ".q"));
        }
        if (name == "fmap") write_rows(scratch / "rows.csv");
        state.ResumeTiming();
        std::string got = run_program(scratch, name);
        if (got != expected) {
            state.SkipWithError(("unexpected output: " + got).c_str());
            break;
        }
    }
    fs::remove_all(scratch);
}

void register_all() {
    for (const char* name : {"hello", "calls", "texts", "arrays", "store", "fmap"})
        benchmark::RegisterBenchmark(name, [n = std::string(name)](benchmark::State& s) { program(s, n); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
}
const int registered = (register_all(), 0);

} // namespace
