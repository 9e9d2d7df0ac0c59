// Stand-in for the clock of platform/os until it is on main: the PC keeps its own time of day.
// QUAX_CLOCK="YYYY-MM-DD HH:MM:SS" pins the start.
#include "platform/pc/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

bool is_virtual = false;
uint32_t virtual_now = 0;
int64_t offset = 0; // pinned start minus the real time, hundredths

constexpr uint32_t day = 24 * 60 * 60 * 100;

int64_t real_hundredths() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto cs = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 + cs;
}

} // namespace

void pc_clock_reset(bool virtual_time) {
    is_virtual = virtual_time;
    offset = 0;
    int y, mo, d, h, mi, s;
    const int64_t real = real_hundredths();
    int64_t start = real;
    if (const char* pin = std::getenv("QUAX_CLOCK"))
        if (std::sscanf(pin, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6)
            start = (h * 3600 + mi * 60 + s) * 100;
    offset = start - real;
    virtual_now = static_cast<uint32_t>(start % day);
}

uint32_t pc_clock_now() {
    if (is_virtual) return virtual_now;
    return static_cast<uint32_t>(((real_hundredths() + offset) % day + day) % day);
}

void pc_clock_wait(uint32_t hundredths) {
    if (is_virtual) {
        virtual_now = (virtual_now + hundredths) % day;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10));
}
