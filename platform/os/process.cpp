// Processes (see process.h).
#include "platform/os/process.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static const char* const process_shell = "/bin/sh";

int os_process_start(const char* command) {
    if (!command || !*command) return 2;
    std::fflush(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return 8;
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return 8;
    }
    if (pid == 0) {
        // The command runs in a grandchild, so no child of this program is left to reap.
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            signal(SIGINT, SIG_DFL);
            execl(process_shell, "sh", "-c", command, static_cast<char*>(nullptr));
            int e = errno;
            ssize_t w = write(report[1], &e, sizeof e);
            (void)w;
            _exit(127);
        }
        if (grandchild < 0) {
            int e = errno;
            ssize_t w = write(report[1], &e, sizeof e);
            (void)w;
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int e = 0;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n > 0) return e == EAGAIN || e == ENOMEM ? 8 : 2;
    return 0;
}

int os_process_run(const char* command) {
    std::fflush(nullptr);
    // The child reports a failed start through a pipe that a successful exec closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    bool interactive = !command || !*command;
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        close(report[0]);
        signal(SIGINT, SIG_DFL);
        if (interactive)
            execl(process_shell, "sh", static_cast<char*>(nullptr));
        else
            execl(process_shell, "sh", "-c", command, static_cast<char*>(nullptr));
        int e = errno;
        ssize_t w = write(report[1], &e, sizeof e);
        (void)w;
        _exit(127);
    }
    close(report[1]);
    // Ctrl-C at the terminal goes to the command, not to this program meanwhile.
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old);
    int e = 0;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    sigaction(SIGINT, &old, nullptr);
    if (got < 0 || n > 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool os_instance_claim(const char* key) {
    uint64_t h = 1469598103934665603ull; // the key's hash names the lock file
    for (const char* p = key ? key : ""; *p; p++) h = (h ^ static_cast<uint8_t>(*p)) * 1099511628211ull;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    char name[64];
    std::snprintf(name, sizeof name, "/quax-%u-%016llx.lock", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(h));
    // Never through a link that someone else planted, and private to this user.
    int fd = open((dir + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return true; // no place for the claim: nothing to refuse on
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_uid != getuid()) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true; // the descriptor stays open, holding the claim, until the process ends
}
