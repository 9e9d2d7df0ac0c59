// Entry of quaxwin: the arguments joined by blanks into one command string, as the window system
// hands a program its command line; the instance handles are kept for the INI reader.
#include <cstdint>
#include <string>
#include "core/entry.h"

extern "C" uint16_t qwin_hInstance, qwin_hPrevInstance;

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    qwin_hInstance = 1;     // this program's one instance
    qwin_hPrevInstance = 0; // a second instance is told by the INI reader's own check
    return quaxmain(0, nullptr, line.c_str());
}
