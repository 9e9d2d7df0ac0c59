// The key script and the screen dump of the headless PC.
#include "pc_fixture.h"
#include "platform/os/clock.h"
#include "platform/pc/machine.h"

namespace {

// A small program: what is typed is echoed on row 0 in attribute 1Eh, until Esc.
void echo_program() {
    // Text memory holds two bytes a cell, character then attribute, so column 1 lies at bytes 2
    // and 3.
    uint8_t* video = pc_video_memory(0xB800);
    // The column has no upper limit, so scripts for this program must stay short of 80 characters
    // to remain on row 0.
    for (int col = 0;; ++col) {
        // When the script runs out before an Esc, the process ends inside this call and the loop
        // never returns.
        const uint16_t word = pc_test_next_word();
        if (word == 0x011B) return;
        video[col * 2] = word & 0xFF, video[col * 2 + 1] = 0x1E;
    }
}

TEST(Script, DumpsShowTheScreenAfterWhatWasTypedBeforeThem) {
    const std::string shot = pc_test_file("shot.txt");
    // The dump stands between the two texts, so the shot must show "ab" but not the box character
    // typed after it.
    const std::string script = "\"ab\" dump " + shot + " \"\xE2\x95\x94\" esc_key";
    pc_test_start(script.c_str());
    echo_program();
    // Two hex digits a cell: two typed cells in 1e and 78 untouched ones in 07 make 160 digits.
    std::string attributes_row = "1e1e";
    for (int i = 0; i < 78; ++i)
        attributes_row += "07";
    const std::string dump = pc_test_slurp(shot);
    EXPECT_EQ(dump.substr(0, 3), "ab\n");
    EXPECT_EQ(dump.substr(3, 24), std::string(24, '\n')) << "24 empty rows";
    // Offset 27 is "ab" and its newline, 3 characters, plus 24 empty rows. Then come one blank
    // line and the first attribute row, 160 digits and a newline.
    EXPECT_EQ(dump.substr(27, 1 + 161), "\n" + attributes_row + "\n");
    // 25 text rows, the blank line and 25 attribute rows: 51 newlines.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25 + 1 + 25);

    const std::string screen = pc_test_file("screen.txt");
    // Set only now because pc_test_start clears QUAX_SCREEN; the stop below still picks it up.
    setenv("QUAX_SCREEN", screen.c_str(), 1);
    pc_stop(); // the end of the run writes QUAX_SCREEN
    unsetenv("QUAX_SCREEN");
    // Six bytes: "ab", three of UTF-8 for the one box character, and the newline, with the blanks
    // after them cut.
    EXPECT_EQ(pc_test_slurp(screen).substr(0, 6), "ab\xE2\x95\x94\n");
}

TEST(Script, AnExhaustedScriptEndsTheRunWith125AndStillDumpsTheScreen) {
    const std::string screen = pc_test_file("end.txt");
    std::remove(screen.c_str());
    // The statement runs in a child process, so its setenv and its exit leave this process alone;
    // the screen file is how the result gets back.
    EXPECT_EXIT(
        {
            pc_test_start("\"xy\"");
            setenv("QUAX_SCREEN", screen.c_str(), 1);
            echo_program();
        },
        testing::ExitedWithCode(125), "^key script exhausted\n$");
    EXPECT_EQ(pc_test_slurp(screen).substr(0, 3), "xy\n");
    EXPECT_EXIT(
        {
            pc_test_start();
            pc_kbd_read_ext();
        },
        testing::ExitedWithCode(125),
        "key script exhausted"); // no script at all: the first read ends the run
}

// Keys must not wait for the screen to stop changing, or this loop would never end.
TEST(Script, AProgramWhoseScreenNeverRestsStillGetsItsKeys) {
    pc_test_start("\"a\" wait 10 \"b\"");
    uint8_t* video = pc_video_memory(0xB800);
    std::string typed;
    for (uint16_t word; typed.size() < 2;) {
        ++video[0]; // a spinner in the corner, turned at every look
        if (pc_kbd_peek_ext(&word)) typed += static_cast<char>(pc_kbd_read_ext() & 0xFF);
    }
    EXPECT_EQ(typed, "ab");
}

TEST(Script, WaitsMoveTheVirtualClockOneHundredthAtATime) {
    // The clock is set and reset before the start so that the script's waits count from a known
    // time; once started, the variable is no longer needed.
    setenv("QUAX_CLOCK", "2026-03-04 10:00:00", 1);
    os_clock_reset();
    pc_test_start("wait 30 \"a\" wait 5");
    unsetenv("QUAX_CLOCK");
    // Hundredths since midnight: 10 hours are 3,600,000.
    const int32_t start = 10 * 3600 * 100;
    EXPECT_EQ(os_clock_hundredths(), start);
    uint16_t word;
    int32_t seen = start, steps = 0;
    while (!pc_kbd_peek_ext(&word)) {
        EXPECT_LE(os_clock_hundredths() - seen, 1); // a waiting program sees every hundredth
        // Adds 1 only when the clock moved since the last look. With the limit of one hundredth a
        // step, 30 steps mean that none was skipped.
        steps += os_clock_hundredths() != seen;
        seen = os_clock_hundredths();
    }
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(pc_kbd_read_ext(), 0x1E61);
    // The second wait runs in the death test's child process, so its 5 hundredths do not move the
    // clock here. That is why the sum below is 30 + 25 and not 30 + 5 + 25.
    EXPECT_EXIT(pc_kbd_read_ext(), testing::ExitedWithCode(125), ""); // a read waits it out
    pc_port_tone(440, 250);                                           // the speaker waits too
    EXPECT_EQ(os_clock_hundredths(), start + 30 + 25);
}

TEST(Script, MouseClicksAreSeenByOneDriverPollEach) {
    pc_test_start("click 5 10  dclick 0 79 right  press 2 3  wait 3  release  move 24 0  esc_key");
    uint16_t reset_buttons = 0;
    // The reset answers FFFFh for a driver that is present and stores the number of buttons, 3.
    EXPECT_EQ(pc_mouse_reset(&reset_buttons), 0xFFFF);
    EXPECT_EQ(reset_buttons, 3);
    // The DOS poll: peek the keyboard, then read the driver; collect what changes.
    std::vector<std::array<int, 3>> seen;
    uint16_t word;
    // Each entry is buttons, column, row, while the script gives the row first: "click 5 10"
    // becomes {1, 10, 5} and then {0, 10, 5}. The first entry is the resting place mid-screen,
    // seen before any click.
    const std::vector<std::array<int, 3>> want = {{0, 40, 12}, {1, 10, 5}, {0, 10, 5}, {2, 79, 0},
                                                  {0, 79, 0},  {2, 79, 0}, {0, 79, 0}, {1, 3, 2},
                                                  {0, 3, 2},   {0, 0, 24}};
    while (!pc_kbd_peek_ext(&word)) {
        // Positions are in pixels, 8 to a cell both ways, so column 79 is x 632.
        const pc_mouse_status m = pc_mouse_get();
        const std::array<int, 3> now{m.buttons, m.x / 8, m.y / 8};
        // Equal neighbours are stored once, so the polls during "wait 3" add nothing, but a press
        // or release that no poll saw would leave a gap in the list.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    EXPECT_EQ(seen, want);
}

TEST(Script, MouseCursorIsDrawnOverTheScreenNeverIntoIt) {
    pc_test_start("move 3 4");
    pc_mouse_reset(nullptr);
    // The cell is ANDed with the first mask and XORed with the second: 0720h stays 0720h under
    // 77FFh, and XOR 7700h makes it 7020h.
    pc_mouse_text_cursor(0, 0x77FF, 0x7700); // inverse the cell's colours
    pc_mouse_show();
    uint16_t word;
    pc_kbd_peek_ext(&word);
    pc_kbd_peek_ext(&word); // the move is taken
    EXPECT_EQ(pc_mouse_get().y, 24);
    const std::string shot = pc_test_file("mouse.txt");
    EXPECT_TRUE(pc_screen_dump(shot.c_str()));
    std::istringstream dump(pc_test_slurp(shot));
    std::string line;
    // Reads 30 lines: 25 of text, the blank one, and attribute rows 0 to 3, the last staying in
    // line. Column 4 then starts at digit 8.
    for (int i = 0; i <= 25 + 1 + 3; ++i)
        std::getline(dump, line); // attributes of row 3
    EXPECT_EQ(line.substr(8, 2), "07") << "the cursor was dumped";
    EXPECT_EQ(pc_video_memory(0xB800)[(3 * 80 + 4) * 2 + 1], 0x07);
    EXPECT_EQ(pc_video_shown_cell(3, 4), 0x7020); // what a terminal shows there: inverted
    pc_mouse_hide();
    EXPECT_EQ(pc_video_shown_cell(3, 4), 0x0720);
    pc_mouse_show();
    pc_mouse_show(); // the count stops at shown
    // One hide is enough after two shows, since the second show did not raise the count.
    pc_mouse_hide();
    EXPECT_EQ(pc_video_shown_cell(3, 4), 0x0720);
}

TEST(Script, BadScriptsAreRefusedAtStartWithTheirLine) {
    struct bad {
        // Given to pc_test_start in a child process, which must exit with code 2 before any key is
        // read.
        const char* script;
        // A regular expression looked for anywhere in the error output, so part of the message
        // will do. The dots stand where the message has braces, which are special in a pattern.
        const char* message;
    } const cases[] = {
        {"enter_key\nfrobnicate_key", "line 2: no key gives \"frobnicate_key\""},
        {"\"open text", "line 1: the text has no closing quote"},
        {"wait soon", "\"soon\" is not a number of hundredths"},
        {"click 3", "the script ends where column should be"},
        {"hello", "\"hello\" is no key name or script item"},
        {"\"\xE2\x82\xAC\"", "has a character that no key types"}, // the euro sign
        {"ctrl_alt_f13_key", "no key gives"},
        {"{ a_key wait 5 }", "only keys, texts and break go inside"},
        {"{ a_key", "line 1: the . has no ."},
        {"a_key }", "a . without ."},
    };
    for (const auto& b : cases)
        EXPECT_EXIT(pc_test_start(b.script), testing::ExitedWithCode(2), b.message) << b.script;
}

TEST(Script, CommentsAndLinesAreFreeForm) {
    // A # followed by a blank starts a comment, at the start of a line or after an item; in
    // "#_key" and inside quotes it is the character itself.
    pc_test_start("# a comment line\n  a_key   # after an item\n\n#_key\t\"#\"");
    EXPECT_EQ(pc_test_next_word() & 0xFF, 'a');
    EXPECT_EQ(pc_test_next_word() & 0xFF, '#');
    EXPECT_EQ(pc_test_next_word() & 0xFF, '#');
}

} // namespace
