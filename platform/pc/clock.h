// The time of day as the PC's parts need it: hundredths of a second since midnight.
//
// Headless runs keep a virtual clock that only waits move, so scripted runs are the same every
// time; the terminal follows the real clock.
#pragma once
#include <cstdint>

void pc_clock_reset(bool virtual_time);
uint32_t pc_clock_now();
// Waits the time: the virtual clock moves on at once, the real one is slept through.
void pc_clock_wait(uint32_t hundredths);
