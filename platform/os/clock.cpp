// The clock (see clock.h).
#include "platform/os/clock.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

// The clock shows start + elapsed + offset, in hundredths since the epoch (UTC based; turned
// into local time when read). Elapsed is the host's monotonic time since the start, or, on the
// virtual clock, the time waited.
static bool clock_ready = false;
static bool clock_virtual = false;
static int64_t clock_start = 0;   // hundredths since the epoch
static int64_t clock_mono0 = 0;   // monotonic hundredths at the start
static int64_t clock_waited = 0;  // virtual: hundredths waited
static int64_t clock_offset = 0;  // moved by setting the date or time

static int64_t clock_mono() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 100 + ts.tv_nsec / 10000000;
}

static int64_t clock_host() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t{ts.tv_sec} * 100 + ts.tv_nsec / 10000000;
}

// A local date and time as hundredths since the epoch; false when it does not exist.
static bool clock_from_local(int year, int month, int day, int hour, int minute, int second,
                             int64_t* out) {
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || year < 1900 || year > 9999)
        return false;
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    time_t s = mktime(&t);
    if (s == static_cast<time_t>(-1) && errno == EOVERFLOW) return false;
    // mktime moves an impossible day (31 April) into the next month: refuse it.
    if (t.tm_mday != day || t.tm_mon != month - 1) return false;
    *out = int64_t{s} * 100;
    return true;
}

void os_clock_reset() {
    clock_start = clock_host();
    const char* pin = std::getenv("QUAX_CLOCK");
    int y, mo, d, h, mi, s;
    char end;
    int64_t pinned;
    if (pin && std::sscanf(pin, "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &end) == 6 &&
        clock_from_local(y, mo, d, h, mi, s, &pinned))
        clock_start = pinned;
    clock_mono0 = clock_mono();
    clock_waited = 0;
    clock_offset = 0;
    clock_ready = true;
    // A headless run reads a virtual clock; the display may also switch it on when it falls
    // back to headless by itself.
    const char* display = std::getenv("QUAX_DISPLAY");
    clock_virtual = display && std::string_view(display) == "headless";
}

static int64_t clock_value() {
    if (!clock_ready) os_clock_reset();
    int64_t elapsed = clock_virtual ? clock_waited : clock_mono() - clock_mono0;
    return clock_start + elapsed + clock_offset;
}

static void clock_split(int64_t value, os_datetime* out) {
    time_t s = static_cast<time_t>(value / 100);
    tm t{};
    localtime_r(&s, &t);
    out->year = static_cast<int16_t>(t.tm_year + 1900);
    out->month = static_cast<uint8_t>(t.tm_mon + 1);
    out->day = static_cast<uint8_t>(t.tm_mday);
    out->dow = static_cast<uint8_t>(t.tm_wday);
    out->hour = static_cast<uint8_t>(t.tm_hour);
    out->minute = static_cast<uint8_t>(t.tm_min);
    out->second = static_cast<uint8_t>(t.tm_sec);
    out->hundredths = static_cast<uint8_t>(value % 100);
}

void os_clock_now(os_datetime* now) { clock_split(clock_value(), now); }

int32_t os_clock_hundredths() {
    os_datetime t;
    os_clock_now(&t);
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

void os_clock_wait(int32_t hundredths) {
    if (hundredths <= 0) return;
    if (!clock_ready) os_clock_reset();
    if (clock_virtual) {
        clock_waited += hundredths;
        return;
    }
    timespec ts{hundredths / 100, (hundredths % 100) * 10000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void os_clock_set_virtual(bool on) {
    if (on == clock_virtual) return;
    int64_t shown = clock_value();
    clock_virtual = on;
    // Keep the time shown: the new elapsed measure starts from here.
    clock_mono0 = clock_mono();
    clock_waited = 0;
    clock_start = shown - clock_offset;
}

bool os_clock_is_virtual() { return clock_virtual; }

bool os_clock_set_time(int hour, int minute, int second, int hundredths) {
    if (hundredths < 0 || hundredths > 99) return false;
    int64_t now = clock_value();
    os_datetime t;
    clock_split(now, &t);
    int64_t wanted;
    if (!clock_from_local(t.year, t.month, t.day, hour, minute, second, &wanted)) return false;
    clock_offset += wanted + hundredths - now;
    return true;
}

bool os_clock_set_date(int year, int month, int day) {
    int64_t now = clock_value();
    os_datetime t;
    clock_split(now, &t);
    int64_t wanted;
    if (!clock_from_local(year, month, day, t.hour, t.minute, t.second, &wanted)) return false;
    clock_offset += wanted + t.hundredths - now;
    return true;
}
