// The quaxwin forms of open and delete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include "core/fileio.h"
#include "core/runstate.h"

namespace {

// Runs fio_open and fio_delete on real files in a temporary directory made anew for each test.
// SetUp sets startup_complete before the first open, and TearDown closes whatever fio_open_files
// still lists before the directory goes, so a test stopped by a failed ASSERT leaves no file open
// for the next.
struct WinFileTest : testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/quax-fiow-XXXXXX";
        dir = mkdtemp(tmpl);
        state_set(startup_complete);
    }
    void TearDown() override {
        while (fio_open_files) fio_close(fio_open_files);
        (void)std::system(("rm -rf " + dir).c_str());
    }
    std::string path(const char* name) { return dir + "/" + name; }
};

TEST_F(WinFileTest, OpenModes) {
    struct Case {
        const char* mode;
        bool exists;
        bool opens;
        int access;
    } cases[] = {
        {"r", false, false, 0},       {"r", true, true, O_RDONLY},    {"r+b", true, true, O_RDWR},
        {"w", false, true, O_WRONLY}, {"w", true, true, O_WRONLY},    {"a", true, true, O_WRONLY},
        {"w+b", true, false, 0},      {"w+b", false, true, O_RDWR},   {"a+", true, false, 0},
        {"a+", false, true, O_RDWR},
    };
    for (const Case& c : cases) {
        // Removes what the previous row left, or a row with exists false would find a file.
        unlink(path("m.dat").c_str());
        if (c.exists) std::ofstream(path("m.dat")) << std::string(100, 'q');
        buffered_file* f = fio_open(c.mode, path("m.dat").c_str());
        EXPECT_EQ(f != nullptr, c.opens) << "mode " << c.mode << (c.exists ? " on an existing file" : "");
        if (!f) continue;
        EXPECT_EQ(fcntl(f->handle, F_GETFL) & O_ACCMODE, c.access) << "mode " << c.mode;
        // Even "w" on the existing file must report 100 bytes, so opening for writing doesn't
        // truncate.
        EXPECT_EQ(f->size, c.exists ? 100 : 0) << "mode " << c.mode << " never cuts";
        fio_close(f);
    }
}

TEST_F(WinFileTest, DeleteGivesTrueForAMissingFileAndKeepsAnOpenOne) {
    EXPECT_TRUE(fio_delete(path("missing.dat").c_str()));
    std::ofstream(path("busy.dat")) << "x";
    buffered_file* f = fio_open("r", path("busy.dat").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(fio_delete(path("busy.dat").c_str()));
    fio_close(f);
    EXPECT_TRUE(fio_delete(path("busy.dat").c_str()));
    // A true result alone proves little, since a missing file gives true as well; access shows the
    // file is really gone.
    EXPECT_NE(access(path("busy.dat").c_str(), F_OK), 0);
}

} // namespace
