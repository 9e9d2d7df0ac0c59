// The PC keyboard: the key table, the BIOS keyboard queue and the break vectors.
//
// The queue holds BIOS words (scan code << 8 | character) in the order the keys came. A break
// whose vector is installed runs the vector and leaves its own key for the next read, never
// for a peek: the DOS layer's poll tests its break flag first and then reads that one key.
#include "platform/pc/machine.h"

#include <atomic>
#include <deque>

// ---- The key table ------------------------------------------------------------------------------
// One row per key of the enhanced keyboard, in scan code order, the keypad keys that repeat a
// character of the main block after it (so a character finds its main key first). Words of the
// grey cursor keys carry E0h as character, as the enhanced BIOS gives them. Enter with Alt gives
// the word of Alt with the keypad Enter: a terminal cannot tell the two apart, and that word is the
// one the system names "alt_enter_key".

namespace {

constexpr uint16_t w(uint8_t scan, uint8_t ch) {
    return static_cast<uint16_t>(scan << 8 | ch);
}

constexpr pc_key letter(const char* name, uint8_t scan) {
    const uint8_t c = static_cast<uint8_t>(name[0]);
    return {name, w(scan, c), w(scan, c - 32), w(scan, c - 96), w(scan, 0)};
}
constexpr pc_key fkey(const char* name, uint8_t plain, uint8_t shift, uint8_t ctrl, uint8_t alt) {
    return {name, w(plain, 0), w(shift, 0), w(ctrl, 0), w(alt, 0)};
}
constexpr pc_key grey(const char* name, uint8_t scan, uint8_t ctrl, uint8_t alt) {
    return {name, w(scan, 0xE0), w(scan, 0xE0), w(ctrl, 0xE0), w(alt, 0)};
}

constexpr pc_key key_table[] = {
    {"esc", w(0x01, 27), w(0x01, 27), w(0x01, 27), w(0x01, 0)},
    {"1", w(0x02, '1'), w(0x02, '!'), 0, w(0x78, 0)},
    {"2", w(0x03, '2'), w(0x03, '@'), w(0x03, 0), w(0x79, 0)},
    {"3", w(0x04, '3'), w(0x04, '#'), 0, w(0x7A, 0)},
    {"4", w(0x05, '4'), w(0x05, '$'), 0, w(0x7B, 0)},
    {"5", w(0x06, '5'), w(0x06, '%'), 0, w(0x7C, 0)},
    {"6", w(0x07, '6'), w(0x07, '^'), w(0x07, 30), w(0x7D, 0)},
    {"7", w(0x08, '7'), w(0x08, '&'), 0, w(0x7E, 0)},
    {"8", w(0x09, '8'), w(0x09, '*'), 0, w(0x7F, 0)},
    {"9", w(0x0A, '9'), w(0x0A, '('), 0, w(0x80, 0)},
    {"0", w(0x0B, '0'), w(0x0B, ')'), 0, w(0x81, 0)},
    {"-", w(0x0C, '-'), w(0x0C, '_'), w(0x0C, 31), w(0x82, 0)},
    {"=", w(0x0D, '='), w(0x0D, '+'), 0, w(0x83, 0)},
    {"backspace", w(0x0E, 8), w(0x0E, 8), w(0x0E, 127), w(0x0E, 0)},
    {"tab", w(0x0F, 9), w(0x0F, 0), w(0x94, 0), w(0xA5, 0)},
    letter("q", 0x10),
    letter("w", 0x11),
    letter("e", 0x12),
    letter("r", 0x13),
    letter("t", 0x14),
    letter("y", 0x15),
    letter("u", 0x16),
    letter("i", 0x17),
    letter("o", 0x18),
    letter("p", 0x19),
    {"[", w(0x1A, '['), w(0x1A, '{'), w(0x1A, 27), w(0x1A, 0)},
    {"]", w(0x1B, ']'), w(0x1B, '}'), w(0x1B, 29), w(0x1B, 0)},
    {"enter", w(0x1C, 13), w(0x1C, 13), w(0x1C, 10), w(0xA6, 0)},
    letter("a", 0x1E),
    letter("s", 0x1F),
    letter("d", 0x20),
    letter("f", 0x21),
    letter("g", 0x22),
    letter("h", 0x23),
    letter("j", 0x24),
    letter("k", 0x25),
    letter("l", 0x26),
    {";", w(0x27, ';'), w(0x27, ':'), 0, w(0x27, 0)},
    {"'", w(0x28, '\''), w(0x28, '"'), 0, w(0x28, 0)},
    {"`", w(0x29, '`'), w(0x29, '~'), 0, w(0x29, 0)},
    {"\\", w(0x2B, '\\'), w(0x2B, '|'), w(0x2B, 28), w(0x2B, 0)},
    letter("z", 0x2C),
    letter("x", 0x2D),
    letter("c", 0x2E),
    letter("v", 0x2F),
    letter("b", 0x30),
    letter("n", 0x31),
    letter("m", 0x32),
    {",", w(0x33, ','), w(0x33, '<'), 0, w(0x33, 0)},
    {".", w(0x34, '.'), w(0x34, '>'), 0, w(0x34, 0)},
    {"/", w(0x35, '/'), w(0x35, '?'), 0, w(0x35, 0)},
    {"space_bar", w(0x39, ' '), w(0x39, ' '), w(0x39, ' '), w(0x39, ' ')},
    fkey("f1", 0x3B, 0x54, 0x5E, 0x68),
    fkey("f2", 0x3C, 0x55, 0x5F, 0x69),
    fkey("f3", 0x3D, 0x56, 0x60, 0x6A),
    fkey("f4", 0x3E, 0x57, 0x61, 0x6B),
    fkey("f5", 0x3F, 0x58, 0x62, 0x6C),
    fkey("f6", 0x40, 0x59, 0x63, 0x6D),
    fkey("f7", 0x41, 0x5A, 0x64, 0x6E),
    fkey("f8", 0x42, 0x5B, 0x65, 0x6F),
    fkey("f9", 0x43, 0x5C, 0x66, 0x70),
    fkey("f10", 0x44, 0x5D, 0x67, 0x71),
    fkey("f11", 0x85, 0x87, 0x89, 0x8B),
    fkey("f12", 0x86, 0x88, 0x8A, 0x8C),
    grey("home", 0x47, 0x77, 0x97),
    grey("up_arrow", 0x48, 0x8D, 0x98),
    grey("page_up", 0x49, 0x84, 0x99),
    grey("left_arrow", 0x4B, 0x73, 0x9B),
    grey("right_arrow", 0x4D, 0x74, 0x9D),
    grey("end", 0x4F, 0x75, 0x9F),
    grey("down_arrow", 0x50, 0x91, 0xA0),
    grey("page_down", 0x51, 0x76, 0xA1),
    grey("ins", 0x52, 0x92, 0xA2),
    grey("del", 0x53, 0x93, 0xA3),
    {"back_tab", w(0x0F, 0), 0, 0, 0},
    // The keypad's own keys.
    {"*", w(0x37, '*'), w(0x37, '*'), w(0x96, 0), w(0x37, 0)},
    {"-", w(0x4A, '-'), w(0x4A, '-'), w(0x8E, 0), w(0x4A, 0)},
    {"+", w(0x4E, '+'), w(0x4E, '+'), w(0x90, 0), w(0x4E, 0)},
    {"/", w(0xE0, '/'), w(0xE0, '/'), w(0x95, 0), w(0xA4, 0)},
};

// The character a word types, or -1 (none, or E0h of a grey key).
int word_char(uint16_t word) {
    const uint8_t c = word & 0xFF;
    if (word == 0 || (c == 0xE0 && (word >> 8) != 0)) return -1;
    return (c == 0 && (word >> 8) != 0) ? -1 : c;
}

} // namespace

uint16_t pc_key_word(const pc_key& key, uint8_t mods) {
    if (mods & pc_mod_alt) return key.alt;
    if (mods & pc_mod_ctrl) return key.ctrl;
    if (mods & pc_mod_shift) return key.shift;
    return key.plain;
}

const pc_key* pc_key_find(std::string_view name) {
    for (const pc_key& k : key_table)
        if (name == k.name) return &k;
    return nullptr;
}

uint16_t pc_key_char_word(uint8_t c) {
    for (uint16_t pc_key::*col : {&pc_key::plain, &pc_key::shift, &pc_key::ctrl})
        for (const pc_key& k : key_table)
            if (word_char(k.*col) == c) return k.*col;
    return c; // scan code 0: typed with Alt on the keypad
}

uint16_t pc_key_char_mod_word(uint8_t c, uint8_t mods) {
    for (const pc_key& k : key_table)
        if (word_char(k.plain) == c)
            if (uint16_t word = pc_key_word(k, mods)) return word;
    for (const pc_key& k : key_table)
        if (word_char(k.shift) == c && word_char(k.plain) != c)
            if (uint16_t word = pc_key_word(k, mods | pc_mod_shift)) return word;
    return 0;
}

// ---- The queue ----------------------------------------------------------------------------------

namespace {

std::deque<uint16_t> queue;

std::atomic<pc_handler> vector_break{nullptr};
std::atomic<pc_handler> vector_ctrl_c{nullptr};
// The key a break leaves: the next read gives it before anything waiting, so the poll that tests
// its break flag and then reads one key takes the break's key and nothing typed. Written from the
// signal handler too, hence atomic; none_owed when there is none.
constexpr uint32_t none_owed = 0x10000;
std::atomic<uint32_t> break_owed{none_owed};
uint8_t break_checking = 0;
uint32_t reads = 0; // keys taken, ever

std::atomic<pc_handler>& vector_slot(uint8_t vector) {
    return vector == pc_vector_ctrl_c ? vector_ctrl_c : vector_break;
}

// When no key waits the backend looks for input: once for a peek (so one look of the program
// takes at most one step of a key script), until a key or a break comes for a read.
void fetch(bool wait) {
    const pc_backend& b = pc_display() == pc_terminal ? pc_backend_terminal : pc_backend_headless;
    if (queue.empty() && !wait) b.poll(false);
    while (queue.empty() && wait && break_owed.load() == none_owed)
        b.poll(true);
}

// The plain services answer as an XT keyboard would: no E0h for the grey keys.
uint16_t as_read(uint16_t word, bool enhanced) {
    const bool grey = (word & 0xFF) == 0xE0 && (word >> 8) != 0;
    return enhanced || !grey ? word : static_cast<uint16_t>(word & 0xFF00);
}

bool peek(uint16_t* word, bool enhanced) {
    pc_machine_need();
    fetch(false);
    if (queue.empty()) return false;
    if (word) *word = as_read(queue.front(), enhanced);
    return true;
}

uint16_t read(bool enhanced) {
    pc_machine_need();
    fetch(true);
    uint16_t word;
    if (const uint32_t owed = break_owed.exchange(none_owed); owed != none_owed) {
        word = static_cast<uint16_t>(owed);
    } else {
        word = queue.front();
        queue.pop_front();
    }
    ++reads;
    pc_machine_activity();
    return as_read(word, enhanced);
}

// Runs a break's vector. Without a handler Ctrl-C is an ordinary key and a break is dropped.
// Also called from the signal handler: only atomics here.
bool run_break(uint8_t vector, uint16_t word) {
    pc_handler handler = vector_slot(vector).load();
    if (!handler) return false;
    break_owed.store(word);
    handler();
    return true;
}

} // namespace

uint16_t pc_kbd_read() {
    return read(false);
}
uint16_t pc_kbd_read_ext() {
    return read(true);
}
bool pc_kbd_peek(uint16_t* word) {
    return peek(word, false);
}
bool pc_kbd_peek_ext(uint16_t* word) {
    return peek(word, true);
}

void pc_kbd_idle() {
    pc_machine_need();
    if (!queue.empty() || break_owed.load() != none_owed) return;
    const pc_backend& b = pc_display() == pc_terminal ? pc_backend_terminal : pc_backend_headless;
    b.idle();
}

void pc_kbd_push(uint16_t word) {
    queue.push_back(word);
}

void pc_kbd_break(uint8_t vector) {
    const bool ctrl_c = vector == pc_vector_ctrl_c;
    if (!run_break(vector, ctrl_c ? 0x2E03 : 0x0000) && ctrl_c) queue.push_back(0x2E03);
}

void pc_kbd_signal_break() {
    run_break(pc_vector_break, 0x0000);
}

bool pc_kbd_signal_default() {
    return vector_break.load() == nullptr;
}

void pc_kbd_reset() {
    queue.clear();
    break_owed.store(none_owed);
    vector_break.store(nullptr);
    vector_ctrl_c.store(nullptr);
    break_checking = 0;
}

size_t pc_kbd_waiting() {
    return queue.size();
}
uint32_t pc_kbd_reads() {
    return reads;
}

// ---- Break vectors and DOS break checking -------------------------------------------------------

pc_handler pc_break_get_vector(uint8_t vector) {
    pc_machine_need();
    return vector_slot(vector).load();
}
void pc_break_set_vector(uint8_t vector, pc_handler handler) {
    pc_machine_need();
    vector_slot(vector).store(handler);
}
uint8_t pc_break_get_checking() {
    pc_machine_need();
    return break_checking;
}
void pc_break_set_checking(uint8_t on) {
    pc_machine_need();
    break_checking = on ? 1 : 0;
}
