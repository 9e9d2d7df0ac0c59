// Entry of quaxwin: the arguments joined by blanks into one command string, as the window system
// hands a program its command line; the instance handles are kept for the INI reader.
#include <cstdint>
#include <string>
#include "core/entry.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

extern "C" uint16_t qwin_hInstance, qwin_hPrevInstance;

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    // Another instance of this program file running in this directory makes the previous-instance
    // handle non-zero; the INI reader then refuses to start without multi-user mode. Instances in
    // other directories keep their swap files apart, so they are not counted.
    char program[PATH_DOS_SIZE], dir[PATH_DOS_SIZE];
    if (!path_program(program, sizeof program)) program[0] = 0;
    if (!path_current_dir(dir, sizeof dir)) dir[0] = 0;
    qwin_hPrevInstance = os_instance_claim((std::string(program) + "|" + dir).c_str()) ? 0 : 1;
    qwin_hInstance = static_cast<uint16_t>(qwin_hPrevInstance + 1);
    return quaxmain(0, nullptr, line.c_str());
}
