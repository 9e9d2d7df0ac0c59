// The clock: local date and time, read as DOS gives them, and waits.
//
// Time is local time; the system reads it in hundredths of a second since midnight. The clock
// runs from a start point and an offset: QUAX_CLOCK="YYYY-MM-DD HH:MM:SS" pins the start (a text
// that does not read as a date and time is ignored), else the start is the host's time. A
// virtual clock (headless runs) does not follow the host at all: it stands at its start and
// moves only when the program waits, by exactly the time waited, at once, so a scripted run
// reads the same times every time. The virtual clock is on when QUAX_DISPLAY is "headless". Setting the date or the time moves this process's clock
// only; the host's clock is never changed.
#pragma once
#include <cstdint>

struct os_datetime {
    int16_t year;      // full year, e.g. 1991
    uint8_t month;     // 1-12
    uint8_t day;       // 1-31
    uint8_t dow;       // day of the week, 0 = Sunday
    uint8_t hour;      // 0-23
    uint8_t minute;    // 0-59
    uint8_t second;    // 0-59
    uint8_t hundredths;
};

void os_clock_now(os_datetime* now);
// Hundredths of a second since midnight.
int32_t os_clock_hundredths();
// Waits for the time (hundredths of a second; nothing for 0 or less).
void os_clock_wait(int32_t hundredths);
// Switches the virtual clock on or off; it keeps the time it shows at the switch.
void os_clock_set_virtual(bool on);
bool os_clock_is_virtual();
// Moves the clock to the time (the date kept) or the date (the time kept). False, and nothing
// changed, for a time or date that does not exist.
bool os_clock_set_time(int hour, int minute, int second, int hundredths);
bool os_clock_set_date(int year, int month, int day);
// Starts the clock afresh from QUAX_CLOCK or the host (for tests, after changing QUAX_CLOCK).
void os_clock_reset();
