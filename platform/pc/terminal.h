// The terminal backend: the PC's screen in a real terminal through ncursesw.
//
// While the program runs the terminal shows the alternate screen: video memory drawn with code
// page 437 as Unicode and the 16 attribute colours (the blink bit shown as a bright background
// where the terminal cannot blink), only changed cells redrawn, the mouse's text cursor laid
// over its cell. Input is read raw and decoded here: keys into BIOS words, xterm mouse reports
// into the mouse driver's state, Ctrl-C into the Ctrl-C vector. A resized terminal is followed:
// the screen keeps its size and is drawn anew into what the terminal shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// One input event decoded from what the terminal sends.
struct pc_term_input {
    enum kind_t : uint8_t { nothing, key, ctrl_c, mouse } kind = nothing;
    uint16_t word = 0;     // key: the BIOS word
    int row = 0, col = 0;  // mouse: the cell, from 0
    uint16_t pressed = 0;  // mouse: buttons that went down (1 left, 2 right, 4 middle)
    uint16_t released = 0; // and that came up
};

// Decodes the first event of bytes. Returns the bytes it took, 0 when they are the start of a
// longer sequence (final: no more will come, so take them as they are). An unknown sequence is
// taken whole and gives nothing.
size_t pc_term_decode(std::string_view bytes, bool final, pc_term_input* out);

// Gives the terminal back from a signal handler or a fatal exit (async-signal-safe).
void pc_term_signal_restore();
