// The path builder, backups, file times and the File built-ins, in a directory of their own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "core/cache.h"
#include "core/fileio.h"
#include "lang/filecmd.h"
#include "tests/unit/in_memory.h"

namespace {

// Calls the path builder and the File built-ins on real files in a temporary directory that is
// made the current one, so short names in the tests resolve there. The fixture writes and inspects
// files through the host's own calls, which keeps the checks independent of the code under test.
// Expected paths come from the host path by changing it to the DOS form: "/tmp/x" becomes
// "C:\TMP\X". Built-in results are compared as text, with "~" for null. The error number is shared
// by the calls, so tests clear it after an expected failure before they go on.
std::string dos_of(std::string host) {
    for (char& c : host) c = c == '/' ? '\\' : static_cast<char>(toupper(c));
    return "C:" + host;
}

// The host path of the test directory, the same path in DOS form, and the directory the process
// stood in before the test.
struct FileCommands : InMemory {
    std::string dir, here, before;
    void SetUp() override {
        InMemory::SetUp();
        cache_init();
        val_init_standard_words();
        char cwd[4096];
        before = getcwd(cwd, sizeof cwd);
        // mkdtemp writes the name it chose over the X's, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/quax-fc-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        here = dos_of(dir);
    }
    // The process leaves the directory before it is removed; a test may also have changed to
    // somewhere else, such as the root.
    void TearDown() override {
        (void)!chdir(before.c_str());
        (void)std::system(("chmod -R u+w " + dir + "; rm -rf " + dir).c_str());
        InMemory::TearDown();
    }
    void put(const std::string& name, const std::string& bytes) { std::ofstream(dir + "/" + name, std::ios::binary) << bytes; }
    // A missing file reads as "(none)", which keeps it apart from an empty one.
    std::string get(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        if (!in) return "(none)";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Asks the host with the exact spelling, so a file left under a capitalised name would not be
    // found as its lower-case one.
    bool there(const std::string& name) { return access((dir + "/" + name).c_str(), F_OK) == 0; }
};

// The value is resolved before its text is taken; a null at either step shows as "~".
std::string shown(quax* v) {
    quax* r = val_resolve(v);
    const char* t = r ? qtos(r) : nullptr;
    return t ? t : "~";
}

TEST_F(FileCommands, PathsAreFullUpperCaseAndNeverCut) {
    // The expected result for "..": the test directory's DOS path cut before its last backslash.
    std::string parent = here.substr(0, here.rfind('\\'));
    // From the second argument only the base name is used: "x:\a\b.txt" gives B, without its
    // drive, directory or extension. A forced extension replaces the one present and may come with
    // or without its dot, while the fallback fills in only where there is none. A dot in a
    // directory name or at the start of a name begins no extension. The flags tell what the text
    // itself held, so "prog" given ".q" by the fallback lacks PATH_EXTENSION.
    const struct {
        const char* path;
        const char* name;
        const char* forced;
        const char* fallback;
        std::string want; // "~" + a path: relative to the current directory
        int flags;
    } cases[] = {
        {"prog", nullptr, nullptr, ".q", "~\\PROG.Q", PATH_FILENAME},
        {"prog.txt", nullptr, nullptr, ".q", "~\\PROG.TXT", PATH_FILENAME | PATH_EXTENSION},
        {"prog", "x:\\a\\b.txt", nullptr, ".q", "~\\B.Q", PATH_FILENAME},
        {"C:\\WORK\\PROJ.Q", nullptr, ".bak", nullptr, "C:\\WORK\\PROJ.BAK", 30},
        {"C:\\WORK\\PROJ.Q", nullptr, "qpk", nullptr, "C:\\WORK\\PROJ.QPK", 30},
        {"C:\\V1.2\\PROJ", nullptr, nullptr, ".q", "C:\\V1.2\\PROJ.Q", 28},
        {"sub\\..\\x.q", nullptr, nullptr, nullptr, "~\\X.Q", 14},
        {"/a/b\\c.d", nullptr, nullptr, nullptr, "C:\\A\\B\\C.D", 14},
        {"*.q", nullptr, nullptr, nullptr, "~\\*.Q", 7},
        {".profile", nullptr, nullptr, ".q", "~\\.PROFILE.Q", PATH_FILENAME},
        {"examples/hello.q", nullptr, nullptr, ".q", "~\\EXAMPLES\\HELLO.Q", 14},
        {"C:\\", nullptr, nullptr, nullptr, "C:\\", PATH_DRIVE | PATH_DIRECTORY},
        {"\\..\\..\\x", nullptr, nullptr, nullptr, "C:\\X", 12},
        {"..", nullptr, nullptr, nullptr, parent, PATH_DIRECTORY},
        {"", nullptr, nullptr, nullptr, "~", 0},
        {"D:FOO", nullptr, nullptr, nullptr, "D" + here.substr(1) + "\\FOO", 20}, // the current drive's directory
    };
    for (const auto& c : cases) {
        char out[FIO_NAME_SIZE];
        // A leading "~" stands for the current directory, whose name differs on each run.
        std::string want = c.want[0] == '~' ? here + c.want.substr(1) : c.want;
        EXPECT_EQ(util_build_path(c.path, c.name, out, c.forced, c.fallback), c.flags) << c.path;
        EXPECT_EQ(std::string(out), want) << c.path;
    }
    char out[FIO_NAME_SIZE];
    util_build_path(("\\" + std::string(300, 'a')).c_str(), nullptr, out, nullptr, nullptr);
    EXPECT_STREQ(out, "") << "a path too long is refused, not cut";
    EXPECT_TRUE(util_file_path(out, "[sub]", ".q"));
    EXPECT_EQ(std::string(out), here + "\\SUB.Q") << "brackets of a directory line are dropped";
    EXPECT_FALSE(util_file_path(out, "old data.txt", nullptr)) << "a name going on after a blank";
    EXPECT_FALSE(util_file_path(out, "", ".q"));
}

// A backup is a rename, so the original name is gone afterwards and the older backup is replaced.
// A missing file counts as success, since there is nothing to lose.
TEST_F(FileCommands, BackupsReplaceTheOldBackupAndNeverTheFile) {
    put("proj.q", "new");
    put("proj.bak", "old");
    EXPECT_TRUE(util_backup_file("proj.q"));
    EXPECT_EQ(get("proj.bak"), "new");
    EXPECT_FALSE(there("proj.q"));
    EXPECT_TRUE(util_backup_file("none.q"));
    EXPECT_FALSE(there("none.bak")) << "nothing to back up makes nothing";
    // A file of the backup's own name stays: deleting the older backup would delete it.
    put("notes.bak", "mine");
    EXPECT_TRUE(util_backup_file("notes.bak"));
    EXPECT_EQ(get("notes.bak"), "mine");
    // A backup name that cannot be cleared: error 130, and the file keeps its name.
    put("data.q", "data");
    ASSERT_EQ(mkdir((dir + "/data.bak").c_str(), 0755), 0);
    // The file inside keeps the directory from being removed as an empty one, so the backup name
    // stays taken.
    put("data.bak/x", "x");
    EXPECT_FALSE(util_backup_file("data.q"));
    EXPECT_EQ(err_number, 130);
    EXPECT_EQ(get("data.q"), "data");
    err_clear();
    // The built-in reports the same failure as null.
    EXPECT_EQ(shown(file_builtin_backup(stoq("data.q"))), "~");
    err_clear();
}

// The built-in gives 1 for success and null for failure, and a missing source counts as success.
// On failure the old target must still hold its bytes, so it may not be deleted ahead of a rename
// that could fail.
TEST_F(FileCommands, RenameReplacesTheTargetOnlyWhenItSucceeds) {
    put("a.txt", "a");
    put("b.txt", "b");
    EXPECT_EQ(shown(file_builtin_rename(stoq("a.txt"), stoq("b.txt"))), "1");
    EXPECT_EQ(get("b.txt"), "a");
    EXPECT_FALSE(there("a.txt"));
    EXPECT_EQ(shown(file_builtin_rename(stoq("none.txt"), stoq("c.txt"))), "1") << "a missing file: nothing done";
    EXPECT_FALSE(there("c.txt"));
    // A directory cannot take a file's place: the rename fails and the file stays whole.
    ASSERT_EQ(mkdir((dir + "/d").c_str(), 0755), 0);
    EXPECT_EQ(shown(file_builtin_rename(stoq("d"), stoq("b.txt"))), "~");
    EXPECT_EQ(err_number, 130);
    EXPECT_EQ(get("b.txt"), "a");
    err_clear();
    // Both names mean the same file once case is ignored; clearing the target first would destroy
    // the source.
    EXPECT_EQ(shown(file_builtin_rename(stoq("b.txt"), stoq("B.TXT"))), "1") << "its own name, in capitals";
    EXPECT_EQ(get("b.txt"), "a");
    EXPECT_EQ(shown(file_builtin_rename(stoq("b.txt"), stoq("new name.txt"))), "~") << "a name cut at its blank";
    EXPECT_EQ(err_number, 130);
    EXPECT_EQ(get("b.txt"), "a");
    err_clear();
}

TEST_F(FileCommands, RenameAcrossFileSystemsCopiesThenRemoves) {
    struct stat a {}, b {};
    char tmpl[] = "/dev/shm/quax-fc-XXXXXX";
    // mkdtemp stands last, so the second directory is created only when the two places really are
    // different file systems. A plain rename cannot cross between them, which is what forces the
    // copy.
    if (stat("/dev/shm", &a) != 0 || stat(dir.c_str(), &b) != 0 || a.st_dev == b.st_dev || !mkdtemp(tmpl))
        GTEST_SKIP() << "no second file system here";
    std::string other = tmpl;
    std::ofstream(other + "/moved.txt", std::ios::binary) << "moved";
    put("target.txt", "old");
    // dos_of capitalises the whole path, so the built-in has to find the mixed-case host names
    // from it.
    EXPECT_EQ(shown(file_builtin_rename(stoq(dos_of(other + "/moved.txt").c_str()), stoq("target.txt"))), "1");
    EXPECT_EQ(get("target.txt"), "moved");
    EXPECT_NE(access((other + "/moved.txt").c_str(), F_OK), 0) << "the old name is gone";
    (void)std::system(("rm -rf " + other).c_str());
}

TEST_F(FileCommands, AccessLengthAndDelete) {
    put("ro.txt", "12345");
    ASSERT_EQ(chmod((dir + "/ro.txt").c_str(), 0444), 0);
    // Mode 2 asks for writing and 4 for reading, as in the C access call. Root would pass that
    // call even on a 0444 file, and the result must be null all the same.
    EXPECT_EQ(shown(file_builtin_access(stoq("ro.txt"), itoq(2))), "~") << "read-only, whoever runs it";
    EXPECT_EQ(shown(file_builtin_access(stoq("ro.txt"), itoq(4))), "1");
    EXPECT_EQ(shown(file_builtin_access(stoq("ro.txt"), nullptr)), "1");
    EXPECT_EQ(shown(file_builtin_access(nullptr, nullptr)), "~");
    EXPECT_EQ(shown(file_builtin_len(stoq("ro.txt"))), "5");
    EXPECT_EQ(shown(file_builtin_len(nullptr)), "~");
    // A null name gives null without an error, unlike the missing file that follows.
    EXPECT_EQ(err_number, 0);
    EXPECT_EQ(shown(file_builtin_len(stoq("none.txt"))), "~");
    EXPECT_EQ(err_number, 20123) << "a warning: the program goes on with 0";
    err_clear();
    put("gone.txt", "x");
    // The result tells of failure: null when the file is gone, 1 when it could not be deleted.
    EXPECT_EQ(shown(file_builtin_del(stoq("gone.txt"))), "~") << "deleted";
    EXPECT_FALSE(there("gone.txt"));
    EXPECT_EQ(shown(file_builtin_del(stoq("gone.txt"))), "~") << "missing: no failure";
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    EXPECT_EQ(shown(file_builtin_del(stoq("sub"))), "1") << "a directory is not deleted";
    EXPECT_TRUE(there("sub"));
    EXPECT_EQ(err_number, 0) << "a failed delete shows only in its result";
}

TEST_F(FileCommands, NotNewerComparesTheTimes) {
    put("src.q", "s");
    put("data.qax", "d");
    // Sets access and modification time to whole seconds, because files written one after the
    // other may otherwise carry nearly equal times.
    auto stamp = [&](const char* name, time_t when) {
        timespec t[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/" + name).c_str(), t, 0), 0);
    };
    stamp("src.q", 1000);
    stamp("data.qax", 2000);
    EXPECT_TRUE(util_not_newer("src.q", "data.qax"));
    stamp("data.qax", 1000);
    EXPECT_TRUE(util_not_newer("src.q", "data.qax")) << "the same time is not later";
    stamp("src.q", 3000);
    EXPECT_FALSE(util_not_newer("src.q", "data.qax"));
    // A missing second file makes the answer false, while a missing or null first file makes it
    // true.
    EXPECT_FALSE(util_not_newer("src.q", "none.qax"));
    EXPECT_TRUE(util_not_newer("none.q", "data.qax"));
    EXPECT_TRUE(util_not_newer(nullptr, "data.qax"));
}

// A null argument changes nothing and returns the current directory, which is how each step is
// checked. A last name with a dot is first tried as a directory, as with "v1.2", and otherwise
// dropped as a file name, as with "proj.q". A failed change gives null, leaves the directory as it
// was and sets no error number.
TEST_F(FileCommands, ChDirTakesDirectoriesAndDropsFileNames) {
    EXPECT_EQ(shown(file_builtin_chdir(nullptr)), here);
    ASSERT_EQ(mkdir((dir + "/v1.2").c_str(), 0755), 0);
    EXPECT_EQ(shown(file_builtin_chdir(stoq("v1.2"))), "1") << "a directory with a '.' in its name";
    EXPECT_EQ(shown(file_builtin_chdir(nullptr)), here + "\\V1.2");
    EXPECT_EQ(shown(file_builtin_chdir(stoq("nodir"))), "~") << "a '.' above the last name makes no file name";
    EXPECT_EQ(shown(file_builtin_chdir(nullptr)), here + "\\V1.2");
    EXPECT_EQ(shown(file_builtin_chdir(stoq(".."))), "1");
    EXPECT_EQ(shown(file_builtin_chdir(stoq("v1.2\\proj.q"))), "1") << "the file name is left out";
    EXPECT_EQ(shown(file_builtin_chdir(nullptr)), here + "\\V1.2");
    EXPECT_EQ(shown(file_builtin_chdir(stoq("C:\\proj.q"))), "1") << "the root keeps its '\\'";
    EXPECT_EQ(shown(file_builtin_chdir(nullptr)), "C:\\");
    EXPECT_EQ(shown(file_builtin_chdir(stoq("D:\\WORK\\PROJ.Q"))), "~") << "no drive D";
    EXPECT_EQ(shown(file_builtin_chdir(stoq("C:\\no\\such\\dir"))), "~");
    EXPECT_EQ(shown(file_builtin_chdir(nullptr)), "C:\\");
    EXPECT_EQ(err_number, 0);
}

} // namespace
