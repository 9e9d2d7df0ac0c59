// Message boxes answered by the key script, profile strings, the printer's pages, sound and
// starting programs.
#include "gui_fixture.h"
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that cannot be opened gives an empty string and no error. The started-program test relies
// on this when it polls for a file that does not exist yet. Binary mode leaves line ends as they
// are on disk.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the next call
// can already read the file. Old contents are replaced.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST_F(Gui, MessageBoxesTakeTheirAnswerFromTheScript) {
    struct {
        uint16_t type;
        const char* script;
        int answer;
    } cases[] = {
        {GUI_MB_OK | GUI_MB_ICONEXCLAMATION, "enter_key", GUI_ID_OK},
        {GUI_MB_OK, "esc_key", GUI_ID_OK},
        {GUI_MB_OKCANCEL, "esc_key", GUI_ID_CANCEL},
        {GUI_MB_OKCANCEL, "c_key", GUI_ID_CANCEL},
        {GUI_MB_YESNO, "answer yes", GUI_ID_YES},
        {GUI_MB_YESNO | GUI_MB_DEFBUTTON2, "enter_key", GUI_ID_NO},
        {GUI_MB_YESNO, "esc_key wait 5 n_key", GUI_ID_NO}, // Esc does nothing without Cancel
        {GUI_MB_YESNOCANCEL, "answer cancel", GUI_ID_CANCEL},
    };
    // Each case loads its own script before the box opens, because the box takes its keys from
    // there and a box without an answer ends the run.
    for (auto& c : cases) {
        gui_headless_script(c.script);
        EXPECT_EQ(gui_message_box(0, "Text", "Title", c.type), c.answer) << c.script;
    }
}

using GuiBoxDeath = Gui;

TEST_F(GuiBoxDeath, ABoxWithoutAnAnswerEndsTheRunAndShowsTheBox) {
    std::string screen = ::testing::TempDir() + "gui_box.scr";
    // The statement runs in a child process. Its environment change does not reach this process,
    // but the screen file it writes stays on disk and is read below.
    EXPECT_EXIT(
        {
            setenv("QUAX_SCREEN", screen.c_str(), 1);
            gui_message_box(0, "Disk full\nExecuting Save", "Error", GUI_MB_OK | GUI_MB_ICONEXCLAMATION);
        },
        ::testing::ExitedWithCode(125), "key script exhausted");
    // The title and buttons share the first line. Each line of the text follows, indented by two
    // spaces, so the newline in the text gives two lines.
    EXPECT_EQ(read_file(screen), "box \"Error\" ok\n  Disk full\n  Executing Save\n");
    EXPECT_EXIT(
        {
            gui_headless_script("answer yes");
            gui_message_box(0, "x", "Message", GUI_MB_OK);
        },
        ::testing::ExitedWithCode(125), "line 1: the message box has no button yes");
    EXPECT_EXIT(
        {
            gui_headless_script("click 1 1");
            gui_message_box(0, "x", "Message", GUI_MB_OK);
        },
        ::testing::ExitedWithCode(125), "a message box is up");
}

TEST_F(Gui, ProfileStringsComeFromTheIniFile) {
    std::string ini = ::testing::TempDir() + "gui_win.ini";
    // The sample mixes both kinds of line end, blanks around one equal sign, a comment line and a
    // repeated key, so the lookups below cover all of these.
    write_file(ini, "; printers\n[windows]\ndevice = Epson FX-80,EPSON9,LPT1:\n\n"
                    "[Devices]\r\nEpson FX-80=EPSON9,LPT1:\r\nHP LaserJet=HPPCL,LPT2:,COM1:\r\n"
                    "Epson FX-80=later,ignored\r\n[other]\nx=1\n");
    setenv("QUAX_WININI", ini.c_str(), 1);
    char buf[128];
    // Section and key match whatever their case. The result counts the characters without the
    // closing zero: 11 + 1 + 6 + 1 + 5 = 24.
    EXPECT_EQ(gui_get_profile_string("WINDOWS", "Device", ",,,", buf, sizeof buf), 24);
    EXPECT_STREQ(buf, "Epson FX-80,EPSON9,LPT1:");
    // The first of the two Epson FX-80 lines wins, and the carriage return before the line end is
    // not part of the value.
    gui_get_profile_string("devices", "epson fx-80", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "EPSON9,LPT1:");
    EXPECT_EQ(gui_get_profile_string("windows", "missing", ",,,", buf, sizeof buf), 3);
    EXPECT_STREQ(buf, ",,,");
    EXPECT_EQ(gui_get_profile_string("windows", "device", "", buf, 6), 5); // cut to fit
    EXPECT_STREQ(buf, "Epson");
    // A null key lists the keys, each ended by a zero, and one more zero ends the list.
    int n = gui_get_profile_string("devices", nullptr, "", buf, sizeof buf);
    // The repeated key is listed once: 11 + 1 + 11 + 1 = 24 characters, and the list's last zero
    // makes 25. Both strings are given a length because a plain C string would stop at the first
    // zero.
    EXPECT_EQ(std::string(buf, size_t(n) + 1), std::string("Epson FX-80\0HP LaserJet\0\0", 25));
    EXPECT_EQ(gui_get_profile_string("devices", nullptr, "", buf, 14), 12); // only whole keys
    setenv("QUAX_WININI", (::testing::TempDir() + "no_such.ini").c_str(), 1);
    EXPECT_EQ(gui_get_profile_string("windows", "device", ",,,", buf, sizeof buf), 3);
    unsetenv("QUAX_WININI");
}

namespace {
// This count is never set back, so the check in the printer test is on the total.
int abort_calls = 0;
int count_abort(gui_handle, int) { return ++abort_calls; }
} // namespace

TEST_F(Gui, ThePrinterWritesPagesOfText) {
    std::string prn = ::testing::TempDir() + "gui_printer.prn";
    setenv("QUAX_PRINTER", prn.c_str(), 1);
    EXPECT_EQ(gui_printer_file(), prn);
    EXPECT_EQ(gui_create_dc("EPSON9", "Epson FX-80", ""), 0); // every name is needed
    setenv("QUAX_PRINTER", (::testing::TempDir() + "no/such/dir/x.prn").c_str(), 1);
    EXPECT_EQ(gui_create_dc("EPSON9", "Epson FX-80", "LPT1:"), 0); // nowhere to print
    // The working path must be back before the context is made, since the attempt above failed on
    // its missing directory.
    setenv("QUAX_PRINTER", prn.c_str(), 1);
    gui_handle dc = gui_create_dc("EPSON9", "Epson FX-80", "LPT1:");
    ASSERT_NE(dc, 0);
    gui_text_metrics tm;
    ASSERT_TRUE(gui_get_text_metrics(dc, &tm));
    int lh = tm.height + tm.external_leading;
    EXPECT_EQ(gui_get_device_caps(dc, GUI_VERTRES) / lh, 66);
    gui_abort_proc proc = count_abort;
    // The escape takes the address of a variable holding the procedure, which is why proc exists
    // as a local.
    EXPECT_GT(gui_escape(dc, GUI_SETABORTPROC, 0, &proc, nullptr), 0);
    EXPECT_LT(gui_escape(dc, GUI_NEWFRAME, 0, nullptr, nullptr), 0); // no document yet
    ASSERT_GT(gui_escape(dc, GUI_STARTDOC, 13, "Quax Printing", nullptr), 0);
    auto print = [&](int line, const char* text) {
        gui_text_out(dc, 0, line * lh, reinterpret_cast<const uint8_t*>(text), int(strlen(text)));
    };
    print(0, "first line");
    print(2, "box \xDA\xC4\xBF");
    gui_escape(dc, GUI_NEWFRAME, 0, nullptr, nullptr);
    print(0, "page two");
    gui_escape(dc, GUI_NEWFRAME, 0, nullptr, nullptr);
    EXPECT_GT(gui_escape(dc, GUI_ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_EQ(abort_calls, 2);
    EXPECT_EQ(read_file(prn), "first line\n\nbox \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\f\npage two\n\f\n");
    // A second document is appended; text left on an unfinished page is not lost at the end.
    gui_escape(dc, GUI_STARTDOC, 0, "", nullptr);
    // An x position of three character widths becomes three leading spaces. No new frame follows,
    // so ending the document has to write the page.
    gui_text_out(dc, 3 * tm.ave_char_width, 0, reinterpret_cast<const uint8_t*>("x"), 1);
    gui_escape(dc, GUI_ENDDOC, 0, nullptr, nullptr);
    EXPECT_EQ(read_file(prn).substr(read_file(prn).size() - 7), "   x\n\f\n");
    EXPECT_TRUE(gui_delete_dc(dc));
    EXPECT_FALSE(gui_text_out(dc, 0, 0, reinterpret_cast<const uint8_t*>("x"), 1));
    unsetenv("QUAX_PRINTER");
}

TEST_F(Gui, SoundIsSilentAndItsDurationsAreCounted) {
    // The counter is compared with its earlier value, so waits counted before this test do not
    // matter.
    uint64_t before = gui_sound_waited();
    ASSERT_EQ(gui_open_sound(), 1);
    EXPECT_EQ(gui_open_sound(), -1); // the driver is taken
    // The pitch of 440 sits in the upper 16 bits; the last argument, 250, is the duration expected
    // in the count below.
    gui_set_voice_sound(1, 440u << 16, 250);
    gui_start_sound();
    gui_wait_sound_state(0);
    gui_stop_sound();
    gui_close_sound();
    EXPECT_EQ(gui_sound_waited() - before, 250u);
}

TEST_F(Gui, AStartedProgramRunsOnItsOwn) {
    std::string mark = ::testing::TempDir() + "gui_exec.mark";
    // A mark left by an earlier run would satisfy the check even if nothing was started.
    std::remove(mark.c_str());
    EXPECT_GT(gui_exec("echo started > '" + mark + "'", GUI_SW_SHOW), 32);
    // The program runs beside the test, so its output is polled for at most 200 times 10 ms, about
    // two seconds.
    for (int i = 0; i < 200 && read_file(mark).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file(mark), "started\n");
}

TEST_F(Gui, AnInstanceHoldsItsLockWhileItRuns) {
    EXPECT_EQ(gui_previous_instance(), 0); // a headless run meets no other instance
    std::string lock = ::testing::TempDir() + "gui_instance.lock";
    EXPECT_TRUE(gui_instance_lock(lock));
    EXPECT_FALSE(gui_instance_lock(lock)); // a second taker finds it held
}
