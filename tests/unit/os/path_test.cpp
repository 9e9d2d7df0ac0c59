// DOS paths mapped onto a small directory tree of mixed-case names.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/os/path.h"

namespace {

struct PathTree : ::testing::Test {
    std::string root, dos_root, old_cwd;
    void SetUp() override {
        char tmpl[] = "/tmp/quax_pathXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        mkdir((root + "/Data").c_str(), 0755);
        mkdir((root + "/data").c_str(), 0755);
        mkdir((root + "/Sub").c_str(), 0755);
        touch(root + "/Sub/ReadMe.Txt");
        touch(root + "/Sub/readme.TXT");
        touch(root + "/Sub/NOTES.q");
        touch(root + "/Sub/mixed.txt");
        touch(root + "/Sub/Mixed.txt");
        touch(root + "/Sub/MIXED.TXT");
        touch(root + "/Data/x.qax");
        ASSERT_EQ(chdir(root.c_str()), 0);
        dos_root = "C:" + root;
        for (char& c : dos_root) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static void touch(const std::string& p) { close(open(p.c_str(), O_CREAT | O_WRONLY, 0644)); }
    std::string host(const std::string& dos) {
        char out[PATH_DOS_SIZE];
        return path_to_host(dos.c_str(), out, sizeof out) ? std::string(out) : "<refused>";
    }
};

TEST_F(PathTree, DosNamesFindExistingHostNames) {
    struct Case { std::string dos, host; } cases[] = {
        {"C:\\", "/"},
        {dos_root + "\\SUB\\NOTES.Q", root + "/Sub/NOTES.q"},        // found without regard to case
        {dos_root + "\\Sub\\readme.TXT", root + "/Sub/readme.TXT"},  // the exact name first
        {dos_root + "\\SUB\\README.TXT", root + "/Sub/ReadMe.Txt"},  // else the first in byte order
        {dos_root + "\\SUB\\Mixed.TXT", root + "/Sub/MIXED.TXT"},    // upper case sorts first
        {dos_root + "\\SUB\\Mixed.tx", root + "/Sub/mixed.tx"},
        {dos_root + "\\data\\X.QAX", root + "/data/x.qax"},          // exact directory, new file
        {dos_root + "\\DATA\\X.QAX", root + "/Data/x.qax"},
        {dos_root + "\\NEW\\SUB\\FILE.TXT", root + "/new/sub/file.txt"}, // new names lower case
        {dos_root + "\\SUB\\", root + "/Sub/"},
        {"SUB\\NOTES.Q", "Sub/NOTES.q"},                             // relative to the current dir
        {"C:SUB/NOTES.Q", "Sub/NOTES.q"},
        {"..\\", "../"},
        {"D:\\SUB", "<refused>"},                                    // no other drives
        {"", "<refused>"},
    };
    for (const Case& c : cases) EXPECT_EQ(host(c.dos), c.host) << c.dos;
}

TEST_F(PathTree, LongPathsAreRefusedNeverCut) {
    std::string at_limit = "C:\\" + std::string(PATH_DOS_MAX - 3, 'A');
    std::string over = at_limit + "B";
    EXPECT_EQ(host(at_limit), "/" + std::string(PATH_DOS_MAX - 3, 'a'));
    EXPECT_EQ(host(over), "<refused>");
    char small[8] = "x";
    EXPECT_FALSE(path_to_host("C:\\LONGER\\NAME", small, sizeof small));
    EXPECT_STREQ(small, "");
    char full[PATH_DOS_SIZE];
    EXPECT_FALSE(path_full_dos(over.c_str(), full, sizeof full));
}

TEST_F(PathTree, FullPathsAndCurrentDirectory) {
    char out[PATH_DOS_SIZE];
    ASSERT_TRUE(path_current_dir(out, sizeof out));
    EXPECT_EQ(out, dos_root);
    EXPECT_EQ(path_current_drive(), 'C');
    ASSERT_TRUE(path_full_dos("sub\\..\\data\\.\\x.qax", out, sizeof out));
    EXPECT_EQ(out, dos_root + "\\DATA\\X.QAX");
    ASSERT_TRUE(path_full_dos("\\", out, sizeof out));
    EXPECT_STREQ(out, "C:\\");
    ASSERT_TRUE(path_chdir("SUB"));
    ASSERT_TRUE(path_current_dir(out, sizeof out));
    EXPECT_EQ(out, dos_root + "\\SUB");
    EXPECT_FALSE(path_chdir("NOWHERE"));
    ASSERT_TRUE(path_program(out, sizeof out));
    EXPECT_EQ(std::string(out).substr(0, 3), "C:\\");
    EXPECT_NE(std::string(out).find("UNIT_OS"), std::string::npos);
}

// A directory read once for a lookup in another case is read again when a name in it is made,
// renamed or removed, also when that happens within the same second.
TEST_F(PathTree, NamesChangedAfterALookupAreSeen) {
    sleep(3); // the directory has settled: its names may be kept
    std::string sub = root + "/Sub";
    struct Step { const char* change; std::string from, to, dos, host; } steps[] = {
        {"none", "", "", "\\SUB\\NOTES.Q", sub + "/NOTES.q"},
        {"none", "", "", "\\SUB\\NEW.Q", sub + "/new.q"},
        {"make", "", sub + "/New.Q", "\\SUB\\NEW.Q", sub + "/New.Q"},
        {"rename", sub + "/NOTES.q", sub + "/Notes.Q", "\\SUB\\NOTES.Q", sub + "/Notes.Q"},
        {"rename", sub + "/New.Q", sub + "/NEW.q", "\\SUB\\NEW.Q", sub + "/NEW.q"},
        {"remove", sub + "/Notes.Q", "", "\\SUB\\NOTES.Q", sub + "/notes.q"},
    };
    for (const Step& s : steps) {
        if (std::string(s.change) == "make") touch(s.to);
        if (std::string(s.change) == "rename") {
            ASSERT_EQ(rename(s.from.c_str(), s.to.c_str()), 0);
        }
        if (std::string(s.change) == "remove") {
            ASSERT_EQ(unlink(s.from.c_str()), 0);
        }
        EXPECT_EQ(host(dos_root + s.dos), s.host) << s.change << " " << s.dos;
    }
}

// A host name never holds a drive: a colon in it is part of the name.
TEST_F(PathTree, HostNamesWithAColonKeepIt) {
    char out[PATH_DOS_SIZE];
    ASSERT_TRUE(path_from_host("/:", out, sizeof out));
    EXPECT_STREQ(out, "C:\\:");
    ASSERT_TRUE(path_from_host("d:x", out, sizeof out));
    EXPECT_EQ(out, dos_root + "\\D:X");
}

} // namespace
