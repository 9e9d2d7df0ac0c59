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
#include <vector>

#include "core/blocklink.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/recfile.h"
#include "core/runstate.h"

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
