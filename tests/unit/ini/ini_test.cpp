// Reading INI lines, colours, the fatal INI messages and quaxdos's default file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include "core/error.h"
#include "core/fileio.h"
#include "core/ini.h"
#include "core/runstate.h"
#include "platform/os/path.h"
#include "tests/unit/file_bytes.h"

namespace {

struct IniTest : testing::Test {
    // These are globals that outlive a test. With start-up complete, a bad line leaves a pending
    // error that err_number shows, where otherwise it would end the program.
    void SetUp() override {
        interpreter_state = startup_complete;
        err_clear();
        ini_flags = INI_DEFAULT_FLAGS;
        ini_explode = 1;
        ini_reset();
    }
};

TEST_F(IniTest, KeysOnFourLettersValuesOnTwo) {
    struct Case {
        const char* line;
        uint16_t set, clear;
    } cases[] = {
        {"MULTIUSER = yes", INI_MULTIUSER, 0},    {"Mem Status=On", INI_MEM_STATUS, 0},
        {"Memory=true", INI_MEM_STATUS, 0},       {"BIOS=Yes", INI_BIOS, 0},
        {"Scroll=No", 0, INI_SCROLL},             {"IsXt=off", 0, INI_ISXT},
        {"Monochrome=  YES", INI_MONO, 0},        {"Graphics=tRuE", INI_GRAPHICS, 0},
        {"Mouse=false", 0, INI_MOUSE},            {"Arrow=no", 0, INI_ARROW},
        {"debug=on", INI_DEBUG, 0},
    };
    for (const Case& c : cases) {
        // Starting again from the defaults keeps one line's effect out of the next. The whole word
        // is compared, so a line that also changed some other flag would fail.
        ini_flags = INI_DEFAULT_FLAGS;
        ini_parse_line(c.line);
        EXPECT_EQ(ini_flags, (INI_DEFAULT_FLAGS | c.set) & ~c.clear) << c.line;
        EXPECT_EQ(err_number, 0) << c.line;
    }
    ini_parse_line("");
    // A line without an equal sign is normally an error, as the fatal cases below show; a leading
    // Ctrl-Z, the old DOS end-of-file mark, exempts it.
    ini_parse_line("\x1a no equal sign here");
    EXPECT_EQ(err_number, 0) << "empty and Ctrl-Z lines are skipped";
}

TEST_F(IniTest, ExplodePrintersAndRamDisk) {
    struct Case {
        const char* line;
        int delay;
    } delays[] = {{"Explode=7", 7}, {"Explode = x", 9}, {"Explode=-1", 0}, {"Explode=", 0}};
    // A value that is no number gives 9, while a negative or empty one gives 0.
    for (const Case& c : delays) {
        ini_parse_line(c.line);
        EXPECT_EQ(ini_explode, c.delay) << c.line;
    }
    ini_parse_line("Printer=LPT1");
    ini_parse_line("Printer = HP LaserJet on LPT2 ");
    // Printer lines add up in one string, each entry ended by a newline. Blanks around the value
    // are dropped and those inside it kept.
    EXPECT_STREQ(ini_printers, "LPT1\nHP LaserJet on LPT2\n");
    ini_parse_line("Ram Disk=");
    EXPECT_EQ(ini_ram_drive, nullptr);
    ini_parse_line("Ram Disk=D:\\TMP");
    EXPECT_STREQ(ini_ram_drive, "D:\\TMP\\") << "the swap file's directory ends with a separator";
    // A later line replaces the earlier drive, and a path that already ends with a separator does
    // not get a second one.
    ini_parse_line("Ram Disk=E:\\");
    EXPECT_STREQ(ini_ram_drive, "E:\\");
}

TEST_F(IniTest, WindowSectionsMakeSchemes) {
    // Order matters here: a Window line opens a scheme and the plus lines after it fill that
    // scheme, so the last line sets the mode of dialog and not of main.
    for (const char* line : {"Window=main", "+Mono/Color=Color", "+Line Style=doubleline", "+Border=Yellow/Blue",
                             "+Title=Red/Black", "+Shadow=Black/Black", "+Normal=White/Blue", "+Low=Cyan/Blue",
                             "+Medium=Green/Blue", "+High=Light Red/Blue", "+Bold=Bright White/Blue",
                             "+Message=Black/Cyan", "Window= dialog ", "+mono/color=mono"})
        ini_parse_line(line);
    ASSERT_EQ(ini_scheme_count, 2);
    const window_type& m = ini_schemes[0];
    EXPECT_STREQ(m.name, "main");
    EXPECT_EQ(m.mode, 'c');
    // The style name is cut to eight characters, so doubleline loses its last two.
    EXPECT_STREQ(m.line_style, "doubleli");
    // The foreground is in the low four bits and the background in the high four: White/Blue is 7
    // on 1, giving 0x17. The slots run normal, low, medium, high, bold, message.
    const uint8_t want[] = {0x17, 0x13, 0x12, 0x1C, 0x1F, 0x30};
    for (int slot = 0; slot < 6; slot++) EXPECT_EQ(m.attributes[slot], want[slot]) << "slot " << slot;
    EXPECT_EQ(m.attributes[SLOT_BORDER], 0x1E);
    EXPECT_EQ(m.attributes[SLOT_TITLE], 0x04);
    EXPECT_EQ(m.attributes[SLOT_SHADOW], 0x00);
    const window_type& d = ini_schemes[1];
    EXPECT_STREQ(d.name, "dialog");
    EXPECT_EQ(d.mode, 'm');
    // Only the mode was given for dialog, so its line style and colours come from the defaults.
    EXPECT_STREQ(d.line_style, "single");
    EXPECT_EQ(d.attributes[SLOT_NORMAL], 0x7F) << "quaxdos's default Bright White/White";
    EXPECT_EQ(d.attributes[SLOT_SHADOW], 0x1D) << "quaxdos's default Light Magenta/Blue";
    EXPECT_EQ(d.attributes[10], 0);
}

TEST(IniColours, NamesAndBits) {
    struct Case {
        const char* text;
        uint8_t attribute;
    } cases[] = {
        {"Light Red/Blue", 0x1C},     {"White/Bright Blue", 0x97}, {"Black/Gray", 0x80},
        {"Light Gray/Black", 0x08},   {"bright yellow/bright yellow", 0xEE}, // bits OR, never carry
        {"Blink Black/White", 0x78},  {"Grey", 0x08},              {"Yellow/Brown", 0x6E},
        {"Light Magenta/Blue", 0x1D}, {"Cyan", 0x03},
    };
    // A missing background counts as black, so Cyan alone is 0x03. Light, bright and blink each
    // set bit 3 of their own half: Bright Blue behind White is 9 and 7, or 0x97. Gray already has
    // that bit, so Light Gray stays 8.
    for (const Case& c : cases) EXPECT_EQ(ini_parse_colours(c.text), c.attribute) << c.text;
    // Every attribute must survive the trip to text and back. The counter is an int because a
    // uint8_t would wrap before reaching 256 and the loop would not end.
    for (int a = 0; a < 256; a++) {
        char text[40];
        ini_colour_text(static_cast<uint8_t>(a), text);
        EXPECT_EQ(ini_parse_colours(text), a) << text;
    }
    char text[40];
    // The value 8 is written as Bright Black in the background but as Gray in the foreground, as
    // the next case shows; the loop above proves that both read back as 8.
    ini_colour_text(0x80, text);
    EXPECT_STREQ(text, "Black/Bright Black");
    ini_colour_text(0xF8, text);
    EXPECT_STREQ(text, "Gray/Bright White");
    ini_colour_text(0x1E, text);
    EXPECT_STREQ(text, "Yellow/Blue");
}

TEST(IniFatal, BadLinesEndTheProgramAtStartUp) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"Window main", "INI: Equal sign required Window main"},
        {"Colour=red", "INI: unknown command: Colour=red"},
        {"Multiuser=maybe", "INI: Unknown command maybe"},
        {"+Normal=Purple/Black", "INI: Unknown color purple"},
    };
    ini_reset();
    // With start-up not complete, an error prints its message and exits with code 1. Each line
    // runs in a child process, so one fatal line does not stop the others. The pattern is anchored
    // at both ends, so nothing else may be printed.
    interpreter_state = 0;
    for (const Case& c : cases)
        EXPECT_EXIT(ini_parse_line(c.line), testing::ExitedWithCode(1), std::string("^\n") + c.message + "\n$");
}

// The one test of this program that writes the INI file beside the program.
TEST(IniDefaultFile, WrittenByteForByteAndReadBackAsOneScheme) {
    interpreter_state = startup_complete;
    char beside[FIO_NAME_SIZE], here[FIO_NAME_SIZE], host[4096];
    ini_file_names(beside, here);
    ASSERT_TRUE(path_to_host(beside, host, sizeof host));
    // A file left by an earlier run would be read as it stands, and the default would not be
    // written.
    unlink(host);
    ini_flags = INI_DEFAULT_FLAGS;
    ini_explode = 1;
    ini_read(); // finds none: writes the default file and reads it back
    std::string want = slurp(beside_source(__FILE__, "quaxdos.ini"));
    // Without this check, two empty strings would compare as equal and hide a missing reference
    // file.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(slurp(host), want);
    ASSERT_EQ(ini_scheme_count, 1);
    EXPECT_STREQ(ini_schemes[0].name, "default");
    EXPECT_EQ(ini_schemes[0].attributes[SLOT_HIGH], 0x1E);
    EXPECT_EQ(ini_flags, INI_DEFAULT_FLAGS);
    EXPECT_EQ(err_number, 0);
    ini_parse_line("Multiuser=Yes"); // an existing file is read as it stands
    ini_read();
    EXPECT_EQ(slurp(host), want);
    // Reading again starts the schemes afresh; had they added up, the count would be 2.
    EXPECT_EQ(ini_scheme_count, 1);
    unlink(host);

    // Where the program's directory takes no file (here a directory stands in the file's place),
    // the default file is written in the current directory, and read from there.
    ASSERT_EQ(mkdir(host, 0755), 0);
    // The scratch name must be a writable array because mkdtemp replaces its X characters in
    // place.
    char old_dir[4096], scratch[] = "/tmp/quax-ini-XXXXXX";
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_NE(mkdtemp(scratch), nullptr);
    ASSERT_EQ(chdir(scratch), 0);
    ini_read();
    // Only the part after the last slash is kept, since the fallback file has the same name in
    // another directory.
    std::string bare = std::string(scratch) + "/" + std::string(std::strrchr(host, '/') + 1);
    EXPECT_EQ(slurp(bare), want);
    EXPECT_EQ(ini_scheme_count, 1);
    EXPECT_EQ(err_number, 0);
    // The working directory belongs to the whole process, so it is put back before the scratch
    // directory goes. That directory must be emptied first, as rmdir refuses one that still holds
    // a file.
    EXPECT_EQ(chdir(old_dir), 0);
    rmdir(host);
    unlink(bare.c_str());
    rmdir(scratch);
}

} // namespace
