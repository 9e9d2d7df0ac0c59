// Instances: whether another instance of the program already runs where this one shows its
// windows. An instance holds a lock on a file named for the user and the display for as long as
// it runs; a headless run is a machine of its own and never meets another instance.
#include "platform/gui/gui_model.h"
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool gui_instance_lock(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return true; // no lock to be had: run as the only instance
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true; // the descriptor stays open, and the lock held, until the process ends
}

gui_handle gui_previous_instance() {
    static int answer = -1;
    if (answer >= 0) return gui_handle(answer);
    if (!gui_open() || std::string_view(gui_backend_name()) == "headless") return 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (char& c : display)
        if (c == '/') c = '_';
    std::string path = dir + "/quaxwin-" + std::to_string(getuid()) + "-" + display + ".lock";
    answer = gui_instance_lock(path) ? 0 : 1;
    return gui_handle(answer);
}
