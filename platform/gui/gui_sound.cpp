// Sound and starting programs. Sound is silent: notes are queued with their durations and the
// wait for an empty queue takes that long on the clock (at once on the virtual clock of a
// headless run). Programs start through /bin/sh -c and run on their own; nobody waits for them.
#include "platform/gui/gui_model.h"
#include "platform/os/clock.h"
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool sound_open = false;
bool sound_started = false;
uint64_t queued_ms = 0;
uint64_t waited_ms = 0;
} // namespace

int gui_open_sound() {
    if (sound_open) return -1; // already open
    sound_open = true;
    queued_ms = 0;
    return 1; // one voice
}

int gui_set_voice_sound(int voice, uint32_t, int duration) {
    if (!sound_open || voice != 1) return -1;
    if (duration > 0) queued_ms += uint64_t(duration);
    return 0;
}

int gui_start_sound() {
    if (!sound_open) return -1;
    sound_started = true;
    return 0;
}

int gui_wait_sound_state(int state) {
    if (!sound_open) return -1;
    if (state != 0 || !sound_started) return 0;
    if (queued_ms) {
        os_clock_wait(int32_t((queued_ms + 9) / 10)); // a virtual clock moves on at once
        waited_ms += queued_ms;
        queued_ms = 0;
    }
    return 0;
}

int gui_stop_sound() {
    queued_ms = 0;
    sound_started = false;
    return 0;
}

void gui_close_sound() {
    sound_open = false;
    sound_started = false;
    queued_ms = 0;
}

uint64_t gui_sound_waited() { return waited_ms; }

int gui_exec(std::string_view command, int) {
    std::string cmd(command);
    if (cmd.find('\0') != std::string::npos) return 2;
    // Two forks, so that the program runs on as a child of no one and leaves no zombie behind.
    pid_t first = fork();
    if (first < 0) return 0;
    if (first == 0) {
        pid_t second = fork();
        if (second == 0) {
            // The program gets none of our files: a record file's lock must not live on in it.
            if (close_range(3, ~0u, 0) != 0)
                for (int fd = 3; fd < 4096; fd++) close(fd);
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(second < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 2;
    return 33;
}
