// A scratch directory with the swap file and data files in it, for tests of the record files and
// the index, and a reader of the bytes on disk that knows nothing of the record layer.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/blocklink.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/recfile.h"
#include "core/runstate.h"

extern const char* rec_stub_message;  // what the lock wait put on the message line
extern void (*rec_stub_on_message)(); // called when the lock wait shows it

// Another instance: a child process that takes the current file's lock, waits until this
// process shows "File locked . . .", runs `then` under the lock and lets it go. lock_wait_ends
// gives whether the child did all that. The file must not be open in this process when the child
// is made (an open file would share its lock with the child).
inline int lock_ready[2], lock_waiting[2];
inline pid_t fork_lock_holder(bool (*then)()) {
    if (pipe(lock_ready) != 0 || pipe(lock_waiting) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        extent* e = rec_hold_lock(); // the file is opened anew in this process
        char c = 'r';
        bool ok = e != nullptr && write(lock_ready[1], &c, 1) == 1;
        ok = ok && read(lock_waiting[0], &c, 1) == 1 && then();
        rec_release_lock(e);
        _exit(ok ? 0 : 1);
    }
    char c;
    if (child < 0 || read(lock_ready[0], &c, 1) != 1) return -1;
    rec_stub_message = nullptr;
    rec_stub_on_message = [] {
        char w = 'w';
        if (write(lock_waiting[1], &w, 1) != 1) std::abort();
    };
    return child;
}
inline bool lock_wait_ends(pid_t child) {
    rec_stub_on_message = nullptr;
    int status = 0;
    waitpid(child, &status, 0);
    for (int* p : {lock_ready, lock_waiting}) close(p[0]), close(p[1]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct RecordFiles : ::testing::Test {
    std::string dir;

    void SetUp() override {
        state_set(startup_complete);
        err_clear();
        ini_flags &= static_cast<uint16_t>(~(INI_MULTIUSER | INI_MEM_STATUS));
        char templ[] = "/tmp/quaxrecXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        set_ram_drive(dir);
        job_select(0);
        rec_alloc_buffers();
        rec_prepare_swap_file();
        rec_open_swap_file();
        ASSERT_EQ(rec_job_file(), 1);
    }
    void TearDown() override {
        rec_close_all(false);
        err_clear();
        std::free(ini_ram_drive);
        ini_ram_drive = nullptr;
        ini_flags &= static_cast<uint16_t>(~(INI_MULTIUSER | INI_MEM_STATUS));
        std::filesystem::remove_all(dir);
    }

    static void set_ram_drive(const std::string& d) {
        std::free(ini_ram_drive);
        ini_ram_drive = strdup((d + "/").c_str());
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    // Selects a data file of the scratch directory; its number.
    int16_t use(const char* name, int16_t level = 1) {
        rec_use_file(level, false, path(name).c_str());
        return rec_job_file();
    }
    extent* current() { return rec_get_current_file(); }

    // The bytes of a file as another program would read them.
    std::vector<uint8_t> bytes(const char* name) const {
        std::ifstream f(path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    static int32_t int_at(const std::vector<uint8_t>& b, size_t offset) {
        int32_t v = 0;
        if (offset + 4 <= b.size()) std::memcpy(&v, &b[offset], 4);
        return v;
    }
    static std::vector<uint8_t> block(const std::vector<uint8_t>& b, int32_t n, size_t size = 64) {
        size_t at = static_cast<size_t>(n) * 64;
        if (at + size > b.size()) return {};
        return std::vector<uint8_t>(b.begin() + at, b.begin() + at + size);
    }
    static bool is_free(const std::vector<uint8_t>& b, int32_t n) {
        auto x = block(b, n);
        return x.size() == 64 && std::memcmp(&x[5], "####", 4) == 0;
    }
};
