// Source files: project names, the command line's words, method headers, reading a source into
// method pages, and the method index of a real data file.
#include "tests/unit/recfile/record_fixture.h"
#include "tests/unit/text_of.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include "core/arena.h"
#include "core/cache.h"
#include "core/fileio.h"
#include "core/index.h"
#include "lang/cmdline.h"
#include "lang/source.h"
#include "lang/text.h"

namespace {

// The directory is dropped from the base name but kept in the data name. Only a dot after the last
// slash or backslash starts an extension, so C:\V1.2\PROJ gets .qax added instead of being cut at
// V1. An extension .q is replaced, while .qx and .QAX stay as they are.
TEST(SourceNames, ExtensionsBelongToTheLastComponent) {
    struct Case {
        const char* name;
        const char* base;
        const char* data;
    } cases[] = {
        {"proj", "proj", "proj.qax"},
        {"proj.q", "proj", "proj.qax"},
        {"PROJ.Q", "PROJ", "PROJ.qax"},
        {"proj.qax", "proj", "proj.qax"},
        {"proj.qx", "proj", "proj.qx"},
        {"C:\\V1.2\\PROJ", "PROJ", "C:\\V1.2\\PROJ.qax"},
        {"C:\\V1.2\\PROJ.QAX", "PROJ", "C:\\V1.2\\PROJ.QAX"},
        {"/home/me/v1.q/proj", "proj", "/home/me/v1.q/proj.qax"},
        {"examples/hello.q", "hello", "examples/hello.qax"},
        {"a_very_long_project_name_indeed_longer_than_thirty_four.q",
         "a_very_long_project_name_indeed_longer_than_thirty_four",
         "a_very_long_project_name_indeed_longer_than_thirty_four.qax"},
        {"../up", "up", "../up.qax"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_base_name(c.name), c.base) << c.name;
        EXPECT_EQ(class_data_name(c.name), c.data) << c.name;
    }
}

TEST(SourceCommandLine, WordsAndSwitches) {
    std::string_view rest = "  -tc   a    b ";
    std::vector<std::string> words;
    // class_next_word takes each word off the front of rest, so the loop ends when only blanks, or
    // nothing, are left and an empty word comes back.
    for (auto w = class_next_word(rest); !w.empty(); w = class_next_word(rest)) words.emplace_back(w);
    EXPECT_EQ(words, (std::vector<std::string>{"-tc", "a", "b"})) << "runs of blanks never make an empty word";

    // A slash can also begin an absolute path, so /T and /r are switches while /tmp/x and /proj.q
    // are not. A dash or slash alone is an ordinary word.
    const std::pair<const char*, bool> switches[] = {
        {"-t", true}, {"-TC", true}, {"/T", true}, {"/r", true}, {"-x", true}, {"-", false},
        {"/", false}, {"proj", false}, {"/home/me/proj.q", false}, {"/tmp/x", false}, {"/proj.q", false},
    };
    for (auto& [word, is_switch] : switches) EXPECT_EQ(class_is_switch(word), is_switch) << word;
}

// The first colon outside quotes splits class from method, so A:B:C gives a and b:c. Both names
// come back in lower case without their quotes. word_end counts from the start of the header,
// leading blanks and quotes included: two blanks, indented, the colon and first make 2 + 8 + 1 + 5
// = 16.
TEST(SourceHeaders, FirstWordGivesClassAndMethod) {
    struct Case {
        const char* header;
        const char* cls;
        const char* method;
        size_t word_end;
    } cases[] = {
        {"Win:Pause secs", "win", "pause", 9},
        {"start", "", "start", 5},
        {"class:winpos row col len", "class", "winpos", 12},
        {"Foo(a, b)", "", "foo", 3},
        {"\"My Class\":\"Do It\" x", "my class", "do it", 18},
        {"  indented:first", "indented", "first", 16},
        {"A:B:C", "a", "b:c", 5},
        {"Class:", "class", "", 6},
    };
    for (const Case& c : cases) {
        std::string cls, method;
        size_t end = 0;
        // The result is true only if there is a method name. Class: is therefore refused, yet its
        // class name and end offset are still filled in, which the checks below rely on.
        EXPECT_EQ(class_parse_header(c.header, &cls, &method, &end), c.method[0] != 0) << c.header;
        EXPECT_EQ(cls, c.cls) << c.header;
        EXPECT_EQ(method, c.method) << c.header;
        EXPECT_EQ(end, c.word_end) << c.header;
    }
    // A word is cut to 79 characters as well as put in lower case.
    EXPECT_EQ(class_token_word(std::string(100, 'X')), std::string(79, 'x'));
}

struct Page {
    uint16_t page;
    std::string text;
    int32_t lines;
};

// Reads the bytes as a source file and gives the pages as the store receives them (empty lines at
// the end of a method already dropped).
std::vector<Page> pages_of(const std::string& dir, const std::string& bytes) {
    std::string path = dir + "/src.q";
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before fio_open reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    buffered_file* f = fio_open("r", path.c_str());
    // A fatal ASSERT needs a function returning void, so this helper can only use EXPECT.
    EXPECT_NE(f, nullptr);
    std::vector<Page> pages;
    std::vector<uint8_t> buffer(CLASS_BUFFER_SIZE);
    // The lambda captures nothing; the vector of pages reaches it through ctx, the last argument
    // of the call.
    class_read_blocks(
        f, buffer.data(),
        [](void* ctx, uint16_t page, uint16_t length, int32_t lines, quax* text, uint8_t* b) {
            // The length includes the page head, so a length no greater than the head means there
            // is no text to keep.
            if (length <= CLASS_PAGE_HEAD) return;
            // Trimming changes both length and lines through their pointers, so it must come
            // before the text is copied and the line number stored.
            class_trim_page(b, &length, &lines);
            auto* out = static_cast<std::vector<Page>*>(ctx);
            out->push_back({page, std::string(reinterpret_cast<char*>(b) + CLASS_PAGE_HEAD, length - CLASS_PAGE_HEAD),
                            lines});
            // The store gives the first page an address; later pages are told apart by it.
            if (page == 0 && q_is_null(text)) {
                // The address is made up, since this callback stores no record. It has to be set
                // on page 0 only, and only while text is still null, so that the following pages
                // of the method find it there.
                q_set_addr(text, record_address{7, 0, 2});
                text->size = QS_RECORD;
                text->kind = QK_RECORD;
            }
        },
        &pages);
    fio_close(f);
    return pages;
}

using SourceReading = RecordFiles;

TEST_F(SourceReading, BlocksOfEveryLineEndAndCtrlZ) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        std::string e = end;
        // The line reader takes a run of CRs for one line end, so CR-only files keep no empty line.
        const bool cr_only = e == "\r";
        const std::string expected = cr_only ? "a:start\r\n  x = 1\r\n  y\r\n" : "a:start\r\n  x = 1\r\n\r\n  y\r\n";
        // The blanks after y and the empty lines that follow it must vanish, as must the comment
        // lines. In the last method b fills column 0 and two tabs lead to column 16, which leaves
        // 15 blanks before z.
        std::string src = "| a comment\r\n  stray\r\na:start" + e + "  x = 1" + e + e + "  y   " + e + e + e +
                          "| dropped" + e + "b\t\tz" + e + "\x1A" + "c:after_ctrl_z" + e;
        auto pages = pages_of(dir, src);
        ASSERT_EQ(pages.size(), 3u) << "line end " << int(end[0]);
        EXPECT_EQ(pages[0].text, "  stray\r\n") << "lines before the first header make a block of their own";
        // For a line end of one character end[1] is the terminating zero, so printing it is still
        // within the string.
        EXPECT_EQ(pages[1].text, expected) << "line end " << int(end[0]) << int(end[1]);
        EXPECT_EQ(pages[1].lines, cr_only ? 2 : 3) << "the number of the last line";
        EXPECT_EQ(pages[2].text, "b               z\r\n") << "tabs to multiples of 8; Ctrl-Z ends the file";
    }
}

TEST_F(SourceReading, LongLinesAreCutAndLongMethodsPaged) {
    auto pages = pages_of(dir, "m\n  " + std::string(600, 'x') + "\n");
    ASSERT_EQ(pages.size(), 1u);
    // The two blanks count too: 2 + 509 makes 511 characters kept. The rest of the line is
    // dropped, not carried over to a new line.
    EXPECT_EQ(pages[0].text, "m\r\n  " + std::string(509, 'x') + "\r\n");

    // src has bare newlines while all has CR LF, the form in which pages hold their lines whatever
    // the source used. The whole method comes to 5102 bytes, enough for several pages.
    std::string src = "big:method\n", all = "big:method\r\n";
    for (int i = 0; i < 100; i++) {
        std::string line = "  line " + std::to_string(i) + std::string(40, '.');
        src += line + "\n";
        all += line + "\r\n";
    }
    pages = pages_of(dir, src);
    ASSERT_GE(pages.size(), 3u);
    std::string joined;
    int32_t lines = 0;
    for (size_t i = 0; i < pages.size(); i++) {
        EXPECT_EQ(pages[i].page, i);
        EXPECT_LT(CLASS_PAGE_HEAD + pages[i].text.size(), CLASS_PAGE_LIMIT + CLASS_LINE_MAX);
        // The page head counts towards the limit, and a page may exceed it by one byte at most.
        EXPECT_LE(CLASS_PAGE_HEAD + pages[i].text.size(), CLASS_PAGE_LIMIT + 1);
        joined += pages[i].text;
        // Each page overwrites the value, so the last page's line number is what remains for the
        // check after the loop.
        lines = pages[i].lines;
    }
    EXPECT_EQ(joined, all) << "no line is lost or split between pages";
    EXPECT_EQ(lines, 100) << "the line counter runs on over pages";
}

TEST_F(SourceReading, TempNameNeverTakesAnExistingFile) {
    std::string word = dir + "/proj.q";
    EXPECT_EQ(class_temp_data_name(word), dir + "/proj.tmp");
    // Once proj.tmp exists, a digit goes in before the extension, so the name returned is one that
    // can be written without destroying anything.
    std::ofstream(dir + "/proj.tmp") << "the user's own file";
    EXPECT_EQ(class_temp_data_name(word), dir + "/proj1.tmp");
}

// The method index in a real data file.
struct MethodIndex : RecordFiles {
    // The base part must run first: it makes the scratch directory and opens the swap file as file
    // 1. The project's data file therefore gets number 2 or higher.
    void SetUp() override {
        RecordFiles::SetUp();
        ASSERT_TRUE(arena_init());
        cache_init();
        ASSERT_GE(use("proj.qax"), 2);
    }
    void TearDown() override {
        // The list of loaded files is global and would otherwise carry its entries and changed
        // marks into the next test.
        class_free_file_list();
        RecordFiles::TearDown();
    }
    // Entries of kind 'y' as "obj:val" texts, markers with "*".
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        index_entry e;
        // The cleared entry is the starting key. The same e is then handed to each further search,
        // which fills it with the next entry, so it must not be altered inside the loop.
        idx_clear_entry(&e);
        // The pointer returned only tells whether an entry was found; the names are read from e.
        // An entry whose kind has the record bit leads to a stored text, and one without it is a
        // marker.
        for (quax* p = idx_search(IDX_METHOD, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 0); p;
             p = idx_search(IDX_METHOD, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 0))
            out.push_back(std::string(qtos(&e.obj)) + ":" + qtos(&e.val) + (e.ptr.kind & QK_RECORD ? "" : "*"));
        return out;
    }
};

TEST_F(MethodIndex, ReadingIndexesMethodsAndMarkers) {
    std::ofstream(path("proj.q"), std::ios::binary)
        << "class:win row col\r\nwin:pause secs\r\n  x\r\nstart\r\n  Win:Pause(1)\r\n";
    ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    // win:pause brings the marker quax:pause, and start, having no class, is filed under quax and
    // brings the marker class:quax. The entries come in sorted order, not in the order of the
    // source.
    EXPECT_EQ(entries(), (std::vector<std::string>{"class:quax*", "class:win", "quax:pause*", "quax:start", "win:pause"}))
        << "a class with a declaration gets no class marker, a method of the default class no method marker";
    quax* win = val_from_text("win");
    EXPECT_NE(class_find_in_index(win, val_from_text("pause")), nullptr);
    EXPECT_EQ(class_find_in_index(nullptr, val_from_text("pause")), nullptr) << "a marker names no text";
    ASSERT_NE(class_loaded_files, nullptr);
    // The list keeps names in upper case, whatever case the path was given in.
    EXPECT_EQ(std::string(class_loaded_files->base), "PROJ");
    EXPECT_TRUE(class_loaded_files->changed) << "the project's own file (file 2) is marked at once";
}

TEST_F(MethodIndex, AHeaderInBracesIsShownNotRun) {
    // A header the reader shows as it stands: evaluated, it left a frame behind that the next
    // memory flush stored and brought back, and writing the file back then crashed.
    for (const char* header : {"{\xdf\x01\xfe~~~}", "{1/0}"}) {
        std::ofstream(path("proj.q"), std::ios::binary) << header << "\r\n  x\r\n";
        ASSERT_TRUE(class_read_file(path("proj.q").c_str())) << header;
        // Evaluating 1/0 would raise an error, so a zero here shows that the braces were taken as
        // plain text.
        EXPECT_EQ(err_number, 0) << header;
        EXPECT_TRUE(class_write_files()) << header;
        EXPECT_EQ(err_number, 0) << header;
        // Each round must start with an empty list, or the entry of the previous header would
        // still be in it.
        class_free_file_list();
    }
}

TEST_F(MethodIndex, AMissingSourceIsError106AndStaysListed) {
    EXPECT_FALSE(class_read_file(path("none").c_str()));
    EXPECT_EQ(err_number, 106);
    ASSERT_NE(class_loaded_files, nullptr);
    // The name was given without an extension; the list holds it with .Q added and in upper case.
    EXPECT_NE(std::string(class_loaded_files->path).find("NONE.Q"), std::string::npos);
}

TEST_F(MethodIndex, ChangesMarkTheFileOfTheClass) {
    class_add_loaded_file("C:\\P\\PROJ.Q");
    class_add_loaded_file("C:\\P\\WIN.Q");
    // New entries go to the front of the list, so class_loaded_files is WIN.Q and next is PROJ.Q.
    // Both marks are cleared so that those seen below come from class_mark_class_changed alone.
    class_loaded_files->changed = class_loaded_files->next->changed = 0;
    class_mark_class_changed("win");
    EXPECT_TRUE(class_loaded_files->changed);
    EXPECT_FALSE(class_loaded_files->next->changed);
    class_loaded_files->changed = 0;
    // An empty name, the word class and a class without a source of its own all fall back to
    // PROJ.Q, which belongs to the open data file proj.qax.
    for (const char* other : {"", "class", "menu"}) {
        class_mark_class_changed(other);
        EXPECT_TRUE(class_loaded_files->next->changed) << other << " marks the project's own file";
        EXPECT_FALSE(class_loaded_files->changed);
        class_loaded_files->next->changed = 0;
    }
}

} // namespace

namespace {

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened gives an empty string.
std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(MethodIndex, WritingKeepsTheOldFileAsItsBackupAndLeavesNoTemporaryFile) {
    const std::string old = "proj:start\r\n  x\r\n";
    std::ofstream(path("proj.q"), std::ios::binary) << old;
    ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    // A backup is already there, so the write has to replace it rather than fail or keep the older
    // one.
    std::ofstream(path("proj.bak"), std::ios::binary) << "an older backup";
    ASSERT_TRUE(class_write_files());
    EXPECT_EQ(file_text(path("proj.bak")), old);
    EXPECT_TRUE(std::filesystem::exists(path("proj.q")));
    EXPECT_FALSE(std::filesystem::exists(path("proj.q~")));
    EXPECT_FALSE(class_loaded_files->changed);
    EXPECT_FALSE(class_write_files()) << "nothing is changed any more";
}

TEST_F(MethodIndex, AFailedWriteIsNoSuccessAndLosesNothing) {
    const std::string old = "proj:start\r\n  x\r\nother\r\n  y\r\n";
    std::ofstream(path("proj.q"), std::ios::binary) << old;
    ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    // A full disk: no file may grow past one byte.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // an error that the code under test can report.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // limit again.
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
    err_clear();
    bool written = class_write_files();
    // The limit is lifted before any check runs, because the test's own output may go to a file
    // and would be cut off too.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(err_number == 139 || err_number == 108) << "a write error is reported, not " << err_number;
    EXPECT_EQ(file_text(path("proj.q")), old) << "the source stays where it was";
    EXPECT_FALSE(std::filesystem::exists(path("proj.bak")));
    EXPECT_FALSE(std::filesystem::exists(path("proj.q~")));
    EXPECT_TRUE(class_loaded_files->changed) << "it is still to be written";
}

} // namespace

namespace {


TEST_F(MethodIndex, AddAndDeleteAMethodText) {
    class_add_loaded_file(path("proj.q").c_str());
    class_add_loaded_file(path("win.q").c_str());
    class_loaded_files->changed = class_loaded_files->next->changed = 0;
    quax* pause = text_of({"Win:Pause secs", "  Kbd:Get(secs)"});
    EXPECT_EQ(method_builtin_add(pause), val_true());
    EXPECT_EQ(entries(), (std::vector<std::string>{"class:win*", "quax:pause*", "win:pause"}));
    EXPECT_TRUE(class_loaded_files->changed) << "WIN.Q holds the class win";
    EXPECT_FALSE(class_loaded_files->next->changed);

    // The header line alone is enough to name the method to delete. The markers go with it because
    // no other method needs them.
    EXPECT_EQ(method_builtin_del(text_of({"win:pause"})), val_true());
    EXPECT_TRUE(entries().empty()) << "the method and both of its markers are gone";
    err_clear();
    method_builtin_del(text_of({"win:pause"}));
    EXPECT_EQ(err_number, 101) << "deleting a method that is not there";
    EXPECT_EQ(method_builtin_add(nullptr), val_true()) << "no text: nothing to do";
}

} // namespace

namespace {

// The records of a data file that are in use: the first blocks of records, not free ones.
int32_t live_records(const RecordFiles& f, const char* name) {
    // This reads the disk and not the record buffers, so callers close the data file first to have
    // everything written out.
    const std::vector<uint8_t> b = f.bytes(name);
    int32_t n = 0;
    // The number at byte 8 bounds the walk over the 64-byte blocks. Block 0, which holds that
    // number, is not a record and is skipped.
    for (int32_t k = 1; k < RecordFiles::int_at(b, 8);) {
        const std::vector<uint8_t> x = RecordFiles::block(b, k);
        // An empty result means the file ends before the block does, so the walk stops instead of
        // reading flags that are not there.
        if (x.empty()) break;
        if ((x[4] & REC_FIRST) && !RecordFiles::is_free(b, k)) n++;
        // A big block covers REC_BIG_SPAN small ones. Stepping through it one at a time would take
        // its data for flags.
        k += (x[4] & REC_BIG) ? static_cast<int32_t>(REC_BIG_SPAN) : 1;
    }
    return n;
}

TEST_F(MethodIndex, AMethodDefinedAgainLeavesNoRecordOfItsOldText) {
    // Read into a data file each: the second defines start twice, and Method:Add gives it a third
    // text. Only the last text of a method may remain stored.
    // No memory figures are set here: every memory check flushes memory.
    const std::string once = "proj:start\r\n  z\r\nother\r\n  y\r\n";
    const std::string twice = "proj:start\r\n  x\r\n  x2\r\nproj:start\r\n  z\r\nother\r\n  y\r\n";
    std::ofstream(path("proj.q"), std::ios::binary) << once;
    ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    ASSERT_GE(use("two.qax"), 2);
    std::ofstream(path("two.q"), std::ios::binary) << twice;
    ASSERT_TRUE(class_read_file(path("two.q").c_str()));
    rec_close_all(false);
    const int32_t want = live_records(*this, "proj.qax");
    EXPECT_EQ(live_records(*this, "two.qax"), want) << "the first text of start is released";

    ASSERT_GE(use("two.qax"), 2);
    // The new text has a header and one short line, just like the one it replaces, so the number
    // of records should not change.
    EXPECT_EQ(method_builtin_add(text_of({"proj:start", "  w"})), val_true());
    std::string lines;
    for (quax* l = class_find_in_index(val_from_text("proj"), val_from_text("start")); l; l = text_get_next(l))
        lines += std::string(line_text(line_of(l)) ? line_text(line_of(l)) : "") + "/";
    EXPECT_EQ(lines, "proj:start/  w/") << "the stored text took the new lines";
    rec_close_all(false);
    EXPECT_EQ(live_records(*this, "two.qax"), want) << "Method:Add over it releases the text it replaces";
}

TEST_F(MethodIndex, WrittenInTheOrderOfASourceFileAndReadBackTheSame) {
    // At 4080 bytes this method needs more than one page, so writing it also tests that pages are
    // joined without a gap.
    std::string big = "proj:big\r\n";
    for (int i = 0; i < 80; i++) big += "  line " + std::to_string(i) + std::string(40, '.') + "\r\n";
    const std::string source = "| dropped\r\nzeta y\r\n  Return y\r\n\r\n\r\nproj:start\r\n\tWin:Pause(1)\r\n" + big +
                               "alpha x\r\n  Return x\r\nclass:proj a b\r\n";
    std::ofstream(path("proj.q"), std::ios::binary) << source;
    ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    ASSERT_TRUE(class_write_files());
    // The tab has become eight blanks and the comment is gone. In index order proj:big comes
    // before alpha and zeta, which have no class and are filed under quax.
    const std::string expected = "class:proj a b\r\n\r\nproj:start\r\n        Win:Pause(1)\r\n\r\n" + big +
                                 "\r\nalpha x\r\n  Return x\r\n\r\nzeta y\r\n  Return y\r\n\r\n";
    EXPECT_EQ(file_text(path("proj.q")), expected)
        << "declaration, start, then the rest in index order, one empty line after each";
    EXPECT_EQ(file_text(path("proj.bak")), source);

    // Read again into a fresh data file, the file comes out the same.
    class_free_file_list();
    // proj.qax is still open as a data file, so this one gets a number above 2 and does not count
    // as the project's own.
    ASSERT_GT(use("again.qax"), 2);
    ASSERT_TRUE(class_read_file(path("proj.q").c_str()));
    EXPECT_FALSE(class_loaded_files->changed) << "only the project's own data file marks its source at once";
    // The mark is set by hand because class_write_files writes only changed files and would
    // otherwise return false.
    class_loaded_files->changed = 1;
    ASSERT_TRUE(class_write_files());
    EXPECT_EQ(file_text(path("proj.q")), expected);
}

} // namespace

namespace {

struct ProjectFile : MethodIndex {
    std::string start_dir = std::filesystem::current_path();
    void TearDown() override {
        // The directory is put back before the base part deletes the scratch directory, so that
        // the process is not left inside a removed one.
        std::filesystem::current_path(start_dir);
        MethodIndex::TearDown();
    }
    // Gives the name of the file that is current after the call, or an empty string for a null
    // result.
    std::string open(const std::string& name, int32_t level) {
        quax* q = quax_builtin_file(val_from_text(name.c_str()), val_set_int(level, nullptr));
        return q ? qtos(q) : "";
    }
};

TEST_F(ProjectFile, QuaxFileOpensReadsOrOnlyRegisters) {
    const std::string before = current()->name;
    EXPECT_EQ(open(path("new"), 2), before) << "neither NEW.Q nor NEW.QAX: nothing is opened";
    EXPECT_EQ(open(path("new.q"), 1), before) << "levels 0 and 1 open nothing";
    EXPECT_EQ(class_loaded_files, nullptr);

    // With .q written out, level 2 opens the data file even though no source exists, unlike the
    // bare name above. The missing source is no error here, whereas class_read_file reports 106
    // for one.
    std::string got = open(path("new.q"), 2);
    EXPECT_NE(got.find("NEW.QAX"), std::string::npos) << got;
    ASSERT_NE(class_loaded_files, nullptr) << "NEW.Q is registered without being read";
    EXPECT_EQ(err_number, 0);

    // There is no P2.QAX yet, so the source counts as newer and opening the project has to read it
    // into the index.
    std::ofstream(path("p2.q"), std::ios::binary) << "p2:start\r\n  x\r\n";
    got = open(path("p2.q"), 2);
    EXPECT_NE(got.find("P2.QAX"), std::string::npos) << got;
    EXPECT_NE(class_find_in_index(val_from_text("p2"), val_from_text("start")), nullptr) << "a newer source is read";
}

} // namespace
