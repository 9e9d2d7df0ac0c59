// The keyboard BIOS: the words the PC's keys give, so that the system's key names come out
// right; the plain and enhanced services; the terminal's decoding of what it is sent.
#include "pc_fixture.h"
#include "platform/pc/terminal.h"

#include <string_view>

namespace {

// Key names as the key script takes them, and the key code the system must make of the word.
struct named_key {
    // Spelled exactly as the script needs it, case included: "A_key" and "a_key" give different
    // codes, while "ALT_X_KEY" and "alt_x_key" give the same.
    const char* name;
    // What pc_test_key_code returns: the character itself, or 600 plus the scan code when the
    // character is 0 or a grey key's E0h. Alt-X is word 2D00h, so 600 + 45 = 645; the up arrow is
    // 48E0h, so 600 + 72 = 672.
    int code;
} const named_keys[] = {
    {"alt_x_key", 645},
    {"ALT_X_KEY", 645},
    {"ctrl_x_key", 24},
    {"enter_key", 13},
    {"ctrl_page_up_key", 732},
    {"ctrl_home_key", 719},
    {"shift_f4_key", 687},
    {"alt_f1_key", 704},
    {"back_tab_key", 615},
    {"space_bar", 32},
    {"f1_key", 659},
    {"f10_key", 668},
    {"shift_f10_key", 693},
    {"ctrl_f1_key", 694},
    {"alt_f10_key", 713},
    {"f11_key", 733},
    {"shift_f11_key", 735},
    {"ctrl_f12_key", 738},
    {"alt_f12_key", 740},
    {"esc_key", 27},
    {"alt_esc_key", 601},
    {"up_arrow_key", 672},
    {"ctrl_up_arrow_key", 741},
    {"alt_down_arrow_key", 760},
    {"shift_up_arrow_key", 672},
    {"tab_key", 9},
    {"alt_tab_key", 765},
    {"ctrl_tab_key", 748},
    {"ctrl_enter_key", 10},
    {"alt_enter_key", 766},
    {"backspace_key", 8},
    {"ctrl_backspace_key", 127},
    {"alt_backspace_key", 614},
    {"del_key", 683},
    {"ctrl_del_key", 747},
    {"alt_ins_key", 762},
    {"ctrl_end_key", 717},
    {"ctrl_page_down_key", 718},
    {"ctrl_left_arrow_key", 715},
    {"ctrl_right_arrow_key", 716},
    {"alt_home_key", 751},
    {"alt_page_up_key", 753},
    {"alt_left_arrow_key", 755},
    {"alt_right_arrow_key", 757},
    {"alt_end_key", 759},
    {"alt_page_down_key", 761},
    {"alt_del_key", 763},
    {"alt_-_key", 730},
    {"ctrl_-_key", 31},
    {"alt_+_key", 678},
    {"ctrl_+_key", 744},
    {"alt_*_key", 655},
    {"ctrl_*_key", 750},
    {"alt_/_key", 653},
    {"ctrl_/_key", 749},
    {"alt_;_key", 639},
    {"alt_'_key", 640},
    {"alt_,_key", 651},
    {"alt_._key", 652},
    {"alt_[_key", 626},
    {"ctrl_]_key", 29},
    {"alt_`_key", 641},
    {"ctrl_\\_key", 28},
    {"alt_1_key", 720},
    {"alt_9_key", 728},
    {"alt_0_key", 729},
    {"A_key", 65},
    {"a_key", 97},
    {"shift_a_key", 65},
    {"ctrl_a_key", 1},
    {"alt_a_key", 630},
    {"alt_q_key", 616},
    {"alt_p_key", 625},
    {"alt_l_key", 638},
    {"alt_z_key", 644},
    {"alt_m_key", 650},
    {"ctrl_@_key", 603},
    {"shift_1_key", 33},
};

// All names go into one script and are read back in table order, so a key that gave no word, or
// two, would shift every comparison after it. The first failing name is the one to look at.
TEST(Keyboard, ScriptKeyNamesGiveTheWordsTheSystemNames) {
    std::string script;
    // One name a line, so a line number in a script refusal is also the row in the table.
    for (const auto& k : named_keys)
        script += std::string(k.name) + "\n";
    pc_test_start(script.c_str());
    for (const auto& k : named_keys)
        EXPECT_EQ(pc_test_key_code(pc_test_next_word()), k.code) << k.name;
}

// The plain and the enhanced calls look at the same waiting key: up arrow reads 48E0h through the
// enhanced peek and 4800h through the plain one.
TEST(Keyboard, PlainServicesDropTheGreyKeysE0AndPeekLeavesTheKey) {
    pc_test_start("up_arrow_key ctrl_home_key \"\xCE\xB1\"");
    uint16_t word = 0;
    // A script key need not be there at the first peek, so the loop polls until one is.
    while (!pc_kbd_peek(&word)) {
    }
    EXPECT_EQ(word, 0x4800);
    EXPECT_TRUE(pc_kbd_peek_ext(&word)); // still there
    EXPECT_EQ(word, 0x48E0);
    EXPECT_EQ(pc_kbd_read(), 0x4800);
    EXPECT_EQ(pc_test_next_word(), 0x77E0);
    EXPECT_EQ(pc_test_next_word(), 0x00E0); // alpha, typed on the keypad: character E0h, scan 0
    // With scan 0 the E0h is a real character, so the code is 224. A grey key such as 77E0h has a
    // scan code and gives 600 + 119 = 719 instead.
    EXPECT_EQ(pc_test_key_code(0x00E0), 224);
}

// Covers escaped quotes inside a text, two texts in a row, and a UTF-8 character that must arrive
// as one code page byte: C3 A9 becomes 82h.
TEST(Keyboard, TextIsTypedOneKeyAtATime) {
    pc_test_start("\"Hi \\\"x\\\"\" \"caf\xC3\xA9\"");
    std::string typed;
    // Ten keys: seven from the first text, where each \" counts once, the blank between the two
    // texts giving none, and three letters plus the accented one from the second, less the one
    // shared count of the quotes' backslashes.
    for (int i = 0; i < 10; ++i)
        typed += static_cast<char>(pc_test_next_word() & 0xFF);
    EXPECT_EQ(typed, "Hi \"x\"caf\x82");
}

// What a terminal sends and the BIOS word it must give.
struct sent_key {
    // One complete key as raw bytes. Never empty, since the failure labels below use substr(1) to
    // leave out the first byte, often an Esc, and substr throws on an empty view.
    std::string_view bytes;
    // Scan code in the high byte, character in the low one; text from beyond ASCII has scan 0, as
    // in 0082h.
    uint16_t word;
} const sent_keys[] = {
    {"a", 0x1E61},
    {"A", 0x1E41},
    {"\r", 0x1C0D},
    {"\x7f", 0x0E08},
    {"\t", 0x0F09},
    {"\x18", 0x2D18},
    {"\x1b[A", 0x48E0},
    {"\x1bOA", 0x48E0},
    {"\x1b[1;5A", 0x8DE0},
    {"\x1b[1;3B", 0xA000},
    {"\x1b[1;2A", 0x48E0},
    {"\x1bOP", 0x3B00},
    {"\x1b[1;2S", 0x5700},
    {"\x1b[21~", 0x4400},
    {"\x1b[21;2~", 0x5D00},
    {"\x1b[15;5~", 0x6200},
    {"\x1b[24;3~", 0x8C00},
    {"\x1b[5;5~", 0x84E0},
    {"\x1b[3~", 0x53E0},
    {"\x1b[1~", 0x47E0},
    {"\x1b[H", 0x47E0},
    {"\x1b[1;5H", 0x77E0},
    {"\x1b[Z", 0x0F00},
    {"\x1b[[A", 0x3B00}, // F1 and F5 of the Linux console
    {"\x1b[[E", 0x3F00},
    {"\x1bx", 0x2D00},
    {"\x1bX", 0x2D00},
    {"\x1b\r", 0xA600},
    {"\x1b\x7f", 0x0E00},
    {"\x1b"
     "1",
     0x7800},
    {"\xc3\xa9", 0x0082},
    {"\xe2\x95\x94", 0x00C9},
};

TEST(Keyboard, TerminalInputDecodesIntoBiosWords) {
    for (const auto& k : sent_keys) {
        pc_term_input in;
        // The result is the number of bytes taken, which must be the whole sequence. Passing false
        // says more input may follow, so each entry has to be recognisable as complete by itself.
        EXPECT_EQ(pc_term_decode(k.bytes, false, &in), k.bytes.size()) << k.bytes.substr(1);
        EXPECT_EQ(in.kind, pc_term_input::key) << k.bytes.substr(1);
        EXPECT_EQ(in.word, k.word) << k.bytes.substr(1);
    }
}

// A result of 0 means nothing was taken and the caller should come again with more bytes. The
// second argument says that no more are coming, which is what turns a lone Esc from a possible
// prefix into a key.
TEST(Keyboard, TerminalDecoderWaitsForTheRestOfASequence) {
    pc_term_input in;
    EXPECT_EQ(pc_term_decode("\x1b", false, &in), 0u); // maybe the start of a sequence
    EXPECT_EQ(pc_term_decode("\x1b[1;5", false, &in), 0u);
    EXPECT_EQ(pc_term_decode("\xc3", false, &in), 0u);
    EXPECT_EQ(pc_term_decode("\x1b", true, &in), 1u); // nothing more came: Esc
    EXPECT_EQ(in.word, 0x011B);
    EXPECT_EQ(pc_term_decode("\x1b[99~rest", false, &in), 5u); // unknown: taken, gives nothing
    EXPECT_EQ(in.kind, pc_term_input::nothing);
    // One key is taken per call, so a caller must go on from the returned offset to get the "b".
    EXPECT_EQ(pc_term_decode("ab", false, &in), 1u);
    // Ctrl-C comes out as a kind of its own rather than as a key word, which lets it be handled as
    // a break.
    EXPECT_EQ(pc_term_decode("\x03", false, &in), 1u);
    EXPECT_EQ(in.kind, pc_term_input::ctrl_c);
}

// Both mouse encodings are covered: the one with decimal numbers, where a final M is a press and m
// a release, and the older one with three bytes after the M, each offset by 32.
TEST(Keyboard, TerminalMouseReportsDecodeToCellsAndButtons) {
    struct report {
        std::string_view bytes;
        // Counted from 0 with the row first, while the terminal counts from 1 with the column
        // first: "11;6" becomes row 5, column 10.
        int row, col;
        // Bit masks: 1 left, 2 right, 4 middle. The terminal numbers the middle button 1 and the
        // right one 2, so the bits are not simply shifted by its number. An old style release does
        // not name its button, so all three bits are set: 7.
        uint16_t pressed, released;
        pc_term_input::kind_t kind;
    } const reports[] = {
        {"\x1b[<0;11;6M", 5, 10, 1, 0, pc_term_input::mouse},  // left down
        {"\x1b[<0;11;6m", 5, 10, 0, 1, pc_term_input::mouse},  // left up
        {"\x1b[<2;1;1M", 0, 0, 2, 0, pc_term_input::mouse},    // right
        {"\x1b[<1;3;4M", 3, 2, 4, 0, pc_term_input::mouse},    // middle
        {"\x1b[<32;5;7M", 6, 4, 0, 0, pc_term_input::mouse},   // a move with the left held
        {"\x1b[<64;5;7M", 0, 0, 0, 0, pc_term_input::nothing}, // the wheel
        {"\x1b[M !!", 0, 0, 1, 0, pc_term_input::mouse},       // the old encoding
        {"\x1b[M#!!", 0, 0, 0, 7, pc_term_input::mouse},
    };
    for (const auto& r : reports) {
        pc_term_input in;
        EXPECT_EQ(pc_term_decode(r.bytes, false, &in), r.bytes.size()) << r.bytes.substr(1);
        EXPECT_EQ(in.kind, r.kind) << r.bytes.substr(1);
        // For the wheel only the length and the kind count; the zeros in its row are fillers that
        // are not compared.
        if (r.kind != pc_term_input::mouse) continue;
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ((std::array{in.row, in.col}), (std::array{r.row, r.col})) << r.bytes.substr(1);
        EXPECT_EQ(in.pressed, r.pressed) << r.bytes.substr(1);
        EXPECT_EQ(in.released, r.released) << r.bytes.substr(1);
    }
}

} // namespace
