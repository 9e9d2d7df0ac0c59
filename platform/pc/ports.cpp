// Printer and serial ports, the DOS printer and auxiliary handles, and the speaker.
//
// Every device is a file, opened for appending at its first write and kept open to the end of the
// run. A device that cannot be opened answers as a printer that times out.
#include "platform/os/clock.h"
#include "platform/pc/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

enum device : int { lpt1 = 0, com1 = 4, prn = 8, aux = 9, device_count = 10 };
int fds[device_count] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool failed[device_count];

std::string device_name(int d) {
    if (d == prn) return "prn";
    if (d == aux) return "aux";
    return (d < com1 ? "lpt" : "com") + std::to_string(d % 4 + 1);
}

// The device's file: QUAX_<DEVICE> or <device>.prn, relative to the start directory.
int device_fd(int d) {
    if (fds[d] >= 0 || failed[d]) return fds[d];
    std::string env = "QUAX_" + device_name(d);
    for (char& c : env)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* named = std::getenv(env.c_str());
    const std::string path =
        pc_machine_path(named && *named ? named : (device_name(d) + ".prn").c_str());
    fds[d] = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    failed[d] = fds[d] < 0;
    return fds[d];
}

bool put(int d, const uint8_t* bytes, size_t n) {
    const int fd = device_fd(d);
    while (fd >= 0 && n > 0) {
        const ssize_t k = ::write(fd, bytes, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        bytes += k, n -= static_cast<size_t>(k);
    }
    return fd >= 0;
}

} // namespace

void pc_port_close_all() {
    for (int d = 0; d < device_count; ++d) {
        if (fds[d] >= 0) ::close(fds[d]);
        fds[d] = -1, failed[d] = false;
    }
}

uint8_t pc_port_lpt_write(uint16_t port, uint8_t character) {
    pc_machine_need();
    if (port > 3 || !put(lpt1 + port, &character, 1)) return pc_lpt_timeout | pc_lpt_io_error;
    return pc_lpt_not_busy | pc_lpt_selected;
}

uint8_t pc_port_lpt_status(uint16_t port) {
    pc_machine_need();
    if (port > 3 || device_fd(lpt1 + port) < 0) return pc_lpt_timeout | pc_lpt_io_error;
    return pc_lpt_not_busy | pc_lpt_selected;
}

uint8_t pc_port_com_write(uint16_t port, uint8_t character) {
    pc_machine_need();
    if (port > 3 || !put(com1 + port, &character, 1)) return pc_com_timeout;
    return 0x60; // transmitter empty
}

int pc_port_dos_write(uint16_t handle, std::span<const uint8_t> bytes) {
    pc_machine_need();
    if (handle != 3 && handle != 4) return -1;
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0x1A)
        ++n;
    return put(handle == 4 ? prn : aux, bytes.data(), n) ? static_cast<int>(n) : -1;
}

void pc_port_tone(uint16_t hertz, uint32_t milliseconds) {
    pc_machine_need();
    (void)hertz;
    os_clock_wait((milliseconds + 9) / 10);
}
